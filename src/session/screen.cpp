// The console routines every screen shares.
#include "session/screen.h"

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
  session.PageLineCount = 1;  // the first page is one line shorter than the rest
  int shown = 1;
  for (;;) {
    session.console.WriteLine(text.Next());
    ++shown;
    if (preview_only && shown > session.options.ExtraLines + 3) {
      session.console.WriteLine(kCutShortMarker);
      break;
    }
    if (text.AtEnd()) break;
    PagePause(session);
  }
}

}  // namespace

void ClearScreen(Session& session) {
  session.console.Write(ansi::kClearScreen);
  session.PageLineCount = 0;
}

void PagePause(Session& session) {
  ++session.PageLineCount;
  if (session.PageLineCount != PageLength(session)) return;
  WaitForEnter(session, kContinuePrompt);
  // Back onto the prompt's line and erase it, so the listing goes on over it.
  session.console.Write(ansi::kCursorUp);
  session.console.Write(ansi::kEraseLine);
  session.PageLineCount = 0;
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
