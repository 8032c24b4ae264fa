// The state of one run of the program, handed to every part of it: the
// console and the other seams to the system, the settings, the file names,
// the run counters, the host kind of the current host run, the index and
// the log it was read from, and the folder that holds the work files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_code.h"
#include "platform/file_identity.h"
#include "platform/short_text.h"
#include "platform/work_directory.h"
#include "session/file_names.h"
#include "session/settings.h"

class Clock;
class Console;
class Environment;
class ProgramRunner;

struct Session {
  Session(std::vector<std::string> arguments, Console& console_in, ProgramRunner& programs_in,
          const Clock& clock_in, const Environment& env_in)
      : args(std::move(arguments)),
        console(console_in),
        programs(programs_in),
        clock(clock_in),
        env(env_in) {}

  // The command-line argument n (1 = the log file, 2 = the options number);
  // empty when not given.
  std::string Arg(std::size_t n) const { return n >= 1 && n <= args.size() ? args[n - 1] : ""; }

  std::vector<std::string> args;
  Console& console;
  ProgramRunner& programs;
  const Clock& clock;
  const Environment& env;

  Settings settings;
  OptionFlags options;
  FileNames files;
  RunCounters counters;
  HostCode HostType = HostCode::None;  // None while the host menu is shown
  // Lines since the last clear or pause; on a terminal, the rows they take.
  std::int16_t PageLineCount = 0;
  // The width of the terminal for the page being shown, asked when the page
  // starts; 0 when standard output is no terminal (lines are counted).
  int PageColumns = 0;
  ArticleIndex index;
  FileIdentity indexed_log;  // the log as the last host run read it
  WorkDirectory work_dir;    // the TMP folder this run holds, or its private folder
};
