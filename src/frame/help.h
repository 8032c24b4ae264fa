// The texts of "orben --help" and "orben --version" (CP932, console lines).
#pragma once

#include <string>
#include <vector>

// The usage line, what the program does, the host letters, where orben.cfg is
// looked for and its keys, the options number bits and the environment
// variables.
std::string HelpText();

// The program's version text and the version of this build.
std::string VersionText();

class Console;

// When the only argument is "--help" or "--version" (a log is never called
// that), writes its text to the console and returns true; otherwise writes
// nothing and returns false.
bool ShowInformation(const std::vector<std::string>& args, Console& console);
