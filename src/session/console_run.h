// One run of the program on the console, from the title screen to the
// summary: the seams to the system (the console and the screen's page on
// it, the program runner, the clock, the environment), the command-line
// arguments, the folder that holds the work files, and the counters the
// summary shows, which carry over from one host run to the next. Made once
// when the program starts; every host run and the settings live inside it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/work_directory.h"
#include "session/screen.h"

class Clock;
class Console;
class Environment;
class ProgramRunner;

// What the summary counts over every host run of the run.
struct RunCounters {
  std::int16_t PostCount = 0;
  std::int16_t CutCount = 0;
};

struct ConsoleRun {
  ConsoleRun(std::vector<std::string> arguments, Console& console_in, ProgramRunner& programs_in,
             const Clock& clock_in, const Environment& env_in)
      : args(std::move(arguments)),
        console(console_in),
        programs(programs_in),
        clock(clock_in),
        env(env_in),
        screen(console_in) {}
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  // The command-line argument n (1 = the log file, 2 = the options number);
  // empty when not given.
  std::string Arg(std::size_t n) const { return n >= 1 && n <= args.size() ? args[n - 1] : ""; }

  std::vector<std::string> args;
  Console& console;
  ProgramRunner& programs;
  const Clock& clock;
  const Environment& env;
  Screen screen;           // the console as the screens page it
  RunCounters counters;
  WorkDirectory work_dir;  // the TMP folder this run holds, or its private folder
};
