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

#include <string>
#include <string_view>

struct Session;

// Clears the screen; a new page starts.
void ClearScreen(Session& session);
// Asks the terminal for its width for the page that starts here.
void StartPage(Session& session);
// What `line` takes on the page: one line, or on a terminal its rows.
int PageRows(Session& session, std::string_view line);
// Called between two lines of a listing: counts what the line just written
// takes, and when the next line would not fit on the page any more, holds
// the listing with the continuation prompt and starts a new page.
void PagePause(Session& session, std::string_view written, std::string_view next);
void ShowFile(Session& session, const std::string& file);
// Shows a text held in memory as ShowFile shows a file (never cut short).
void ShowText(Session& session, std::string_view text);
void ClearWorkFiles(Session& session);
// The prompt that waits for Enter before the screen goes on.
inline constexpr std::string_view kPressEnter = "【リターンキーを押して下さい。】";
// Writes a prompt such as kPressEnter and waits for Enter.
void WaitForEnter(Session& session, std::string_view prompt);

// The answer to a "[y]es / no" question: an empty answer, "y", "Y" or a
// blank accepts.
inline bool IsYes(std::string_view answer) {
  return answer.empty() || answer[0] == 'y' || answer[0] == 'Y' || answer[0] == ' ';
}
