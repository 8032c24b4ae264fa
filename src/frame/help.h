// The texts of "orben --help" and "orben --version" (CP932, console lines).
#pragma once

#include <string>
#include <vector>

// The usage line and the forms of the options (the head of the help).
std::string UsageText();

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

// When an argument begins with "--" (a log is never called so, and a log
// whose name begins with "-" is given as ./-name) and the command line is no
// use of an option that ShowInformation or the export took: says which
// argument is wrong and writes the usage, both on the console's error
// channel, and returns true (a usage error). Otherwise writes nothing and
// returns false.
bool RefuseStrayOption(const std::vector<std::string>& args, Console& console);
