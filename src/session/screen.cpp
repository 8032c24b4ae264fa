// The console routines every screen shares.
#include "session/screen.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "session/session.h"

namespace {

constexpr std::string_view kContinuePrompt = "【続きがあります。リターンキーを押して下さい。】";
constexpr std::string_view kCutShortMarker = "                              【  以  下  略  】";

// The screen holds ExtraLines + 11 lines; a page of a listing is ExtraLines + 5.
int PageLength(const Session& session) { return session.options.ExtraLines + 5; }

// With a viewer configured, the article work file is only previewed: the
// viewer is the way to read it whole.
bool IsPreviewOnly(const Session& session, const std::string& file) {
  return file == session.files.Temp002.view() && !session.settings.Viewer.empty();
}

// The lines of a file or a text, page by page.
void ShowLines(Session& session, LineReader& text, bool preview_only) {
  StartPage(session);
  session.PageLineCount = 1;  // the first page is one line shorter than the rest
  int shown = 1;
  std::string line(text.Next());
  for (;;) {
    session.console.WriteLine(line);
    ++shown;
    if (preview_only && shown > session.options.ExtraLines + 3) {
      session.console.WriteLine(kCutShortMarker);
      break;
    }
    if (text.AtEnd()) break;
    std::string next(text.Next());
    PagePause(session, line, next);
    line = std::move(next);
  }
}

}  // namespace

void ClearScreen(Session& session) {
  session.console.Write(ansi::kClearScreen);
  session.PageLineCount = 0;
  StartPage(session);
}

void StartPage(Session& session) {
  std::optional<TerminalSize> terminal = session.console.Terminal();
  session.PageColumns = terminal ? terminal->columns : 0;
}

int PageRows(Session& session, std::string_view line) {
  if (session.PageColumns == 0) return 1;
  return session.console.Rows(line, session.PageColumns);
}

// Counting lines, the page is full when the count reaches its length; on a
// terminal, when the next line's rows would take it past its length.
void PagePause(Session& session, std::string_view written, std::string_view next) {
  session.PageLineCount = static_cast<std::int16_t>(session.PageLineCount + PageRows(session, written));
  if (session.PageLineCount + PageRows(session, next) <= PageLength(session)) return;
  WaitForEnter(session, kContinuePrompt);
  // Back onto the prompt's line and erase it, so the listing goes on over it.
  session.console.Write(ansi::kCursorUp);
  session.console.Write(ansi::kEraseLine);
  session.PageLineCount = 0;
  StartPage(session);
}

void ShowFile(Session& session, const std::string& file) {
  LineReader text(file);
  ShowLines(session, text, IsPreviewOnly(session, file));
}

void ShowText(Session& session, std::string_view text) {
  LineReader lines(LineReader::Bytes{text});
  ShowLines(session, lines, false);
}

void ClearWorkFiles(Session& session) {
  for (const PathText* name : session.files.WorkFiles()) CreateEmptyFile(name->str());
}

void WaitForEnter(Session& session, std::string_view prompt) {
  session.console.Write(prompt);
  session.console.ReadLine();
}
