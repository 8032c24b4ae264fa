// Console routines every screen shares: clearing, the paging counter with its
// continuation prompt, showing a text file page by page, emptying the
// WorkFiles.
#pragma once

#include <string>
#include <string_view>

struct Session;

void ClearScreen(Session& session);
void PagePause(Session& session);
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
