// The program driver: start-up, the host menu, the summary and clean-up.
#pragma once

#include <string>
#include <vector>

class Clock;
class Console;
class Environment;
class ProgramRunner;
struct ConsoleRun;

// Runs the whole program; returns the exit code. A run-time error is caught
// here: its line is written and its number returned.
int RunProgram(const std::vector<std::string>& args, Console& console, ProgramRunner& programs,
               const Clock& clock, const Environment& env);

// The normal run on the console, from the title screen to the summary.
int RunOrben(ConsoleRun& run);
