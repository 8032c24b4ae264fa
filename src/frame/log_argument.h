// The log file argument: checks it and settles LogPath, UpTextPath, CutBase
// and the WorkFiles names from it and the directory settings.
#pragma once

struct Session;

// Checks the log file argument and settles every name. Returns false when the
// program is to end here with exit code 0 (no argument, or no such log).
bool SettleFileNames(Session& session);
