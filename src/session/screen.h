// Console routines every screen shares: clearing, the paging counter with its
// continuation prompt, showing a text file page by page, emptying the
// WorkFiles.
//
// Through a pipe or a file a page counts lines. On a terminal it counts the
// rows the lines take as the terminal wraps them, with the terminal's width
// asked anew at the start of every page (the window may have been resized
// while a prompt waited), so that a page never scrolls its own first line
// away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Console;
struct FileNames;
struct OptionFlags;
struct RunSetup;

// The console as the screens page it, with what the page being shown holds
// so far. It is the run's (session/console_run.h), as long-lived as the
// console: one part clears the screen and the part after it fills the page.
struct Screen {
  explicit Screen(Console& console_in) : console(console_in) {}

  Console& console;
  // Lines since the last clear or pause; on a terminal, the rows they take.
  std::int16_t PageLineCount = 0;
  // The width of the terminal for the page being shown, asked when the page
  // starts; 0 when standard output is no terminal (lines are counted).
  int PageColumns = 0;
};

// Clears the screen; a new page starts.
void ClearScreen(Screen& screen);
// Asks the terminal for its width for the page that starts here.
void StartPage(Screen& screen);
// What `line` takes on the page: one line, or on a terminal its rows.
int PageRows(Screen& screen, std::string_view line);
// Called between two lines of a listing: counts what the line just written
// takes, and when the next line would not fit on the page any more (of
// ExtraLines + 5 lines), holds the listing with the continuation prompt and
// starts a new page.
void PagePause(Screen& screen, const OptionFlags& options, std::string_view written,
               std::string_view next);
// Shows a text file page by page; the article work file only as a preview
// when a viewer is set, since the viewer shows it whole.
void ShowFile(Screen& screen, const RunSetup& setup, const std::string& file);
// Shows a text held in memory as ShowFile shows a file (never cut short).
void ShowText(Screen& screen, const OptionFlags& options, std::string_view text);
void ClearWorkFiles(const FileNames& files);
// The prompt that waits for Enter before the screen goes on.
inline constexpr std::string_view kPressEnter = "【リターンキーを押して下さい。】";
// Writes a prompt such as kPressEnter and waits for Enter.
void WaitForEnter(Console& console, std::string_view prompt);

// The answer to a "[y]es / no" question: an empty answer, "y", "Y" or a
// blank accepts.
inline bool IsYes(std::string_view answer) {
  return answer.empty() || answer[0] == 'y' || answer[0] == 'Y' || answer[0] == ' ';
}
