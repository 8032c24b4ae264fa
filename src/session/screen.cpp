// The console routines every screen shares.
#include "session/screen.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "session/run_setup.h"

namespace {

constexpr std::string_view kContinuePrompt = "【続きがあります。リターンキーを押して下さい。】";
constexpr std::string_view kCutShortMarker = "                              【  以  下  略  】";

// The screen holds ExtraLines + 11 lines; a page of a listing is ExtraLines + 5.
int PageLength(const OptionFlags& options) { return options.ExtraLines + 5; }

// With a viewer configured, the article work file is only previewed: the
// viewer is the way to read it whole.
bool IsPreviewOnly(const RunSetup& setup, const std::string& file) {
  return file == setup.files.Temp002.view() && !setup.settings.Viewer.empty();
}

// The lines of a file or a text, page by page.
void ShowLines(Screen& screen, const OptionFlags& options, LineReader& text, bool preview_only) {
  StartPage(screen);
  screen.PageLineCount = 1;  // the first page is one line shorter than the rest
  int shown = 1;
  std::string line(text.Next());
  for (;;) {
    screen.console.WriteLine(line);
    ++shown;
    if (preview_only && shown > options.ExtraLines + 3) {
      screen.console.WriteLine(kCutShortMarker);
      break;
    }
    if (text.AtEnd()) break;
    std::string next(text.Next());
    PagePause(screen, options, line, next);
    line = std::move(next);
  }
}

}  // namespace

void ClearScreen(Screen& screen) {
  screen.console.Write(ansi::kClearScreen);
  screen.PageLineCount = 0;
  StartPage(screen);
}

void StartPage(Screen& screen) {
  std::optional<TerminalSize> terminal = screen.console.Terminal();
  screen.PageColumns = terminal ? terminal->columns : 0;
}

int PageRows(Screen& screen, std::string_view line) {
  if (screen.PageColumns == 0) return 1;
  return screen.console.Rows(line, screen.PageColumns);
}

// Counting lines, the page is full when the count reaches its length; on a
// terminal, when the next line's rows would take it past its length.
void PagePause(Screen& screen, const OptionFlags& options, std::string_view written,
               std::string_view next) {
  screen.PageLineCount =
      static_cast<std::int16_t>(screen.PageLineCount + PageRows(screen, written));
  if (screen.PageLineCount + PageRows(screen, next) <= PageLength(options)) return;
  WaitForEnter(screen.console, kContinuePrompt);
  // Back onto the prompt's line and erase it, so the listing goes on over it.
  screen.console.Write(ansi::kCursorUp);
  screen.console.Write(ansi::kEraseLine);
  screen.PageLineCount = 0;
  StartPage(screen);
}

void ShowFile(Screen& screen, const RunSetup& setup, const std::string& file) {
  LineReader text(file);
  ShowLines(screen, setup.options, text, IsPreviewOnly(setup, file));
}

void ShowText(Screen& screen, const OptionFlags& options, std::string_view text) {
  LineReader lines(LineReader::Bytes{text});
  ShowLines(screen, options, lines, false);
}

void ClearWorkFiles(const FileNames& files) {
  for (const PathText* name : files.WorkFiles()) CreateEmptyFile(name->str());
}

void WaitForEnter(Console& console, std::string_view prompt) {
  console.Write(prompt);
  console.ReadLine();
}
