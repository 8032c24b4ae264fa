// The log file argument: checks it and settles LogPath, UpTextPath, CutBase
// and the WorkFiles names from it and the directory settings.
#pragma once

#include <string>

class Console;
struct RunSetup;

// Checks the log file argument `argument` and settles every name into
// setup.files (an argument with a directory also sets the LOG setting).
// Returns false when the program is to end here with exit code 0 (no
// argument, or no such log).
bool SettleFileNames(Console& console, const std::string& argument, RunSetup& setup);
