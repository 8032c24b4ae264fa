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
void ClearWorkFiles(Session& session);
// Writes "【リターンキーを押して下さい。】"-style prompt `prompt` and waits for Enter.
void WaitForEnter(Session& session, std::string_view prompt);
