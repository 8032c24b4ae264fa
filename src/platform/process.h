// Starting an external program (editor, viewer, boss-key program, background
// loader) and waiting for it to end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How a started program ended. Callers mostly pass over it; only a file
// taken back from the editor to replace one of the program's own files needs
// to know that the editor did not fail.
enum class ProgramEnd {
  kNotStarted,  // no such program, or it could not be executed
  kSucceeded,   // exit status 0
  kFailed,      // another exit status, or ended by a signal
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts `program` with the arguments of `command_line` (a setting's text,
  // split at blanks) followed by `file` as one argument of its own whatever
  // bytes it holds (none when empty), and waits for it. A program that cannot
  // be started does nothing.
  virtual ProgramEnd Run(const std::string& program, std::string_view command_line,
                         std::string_view file) = 0;
};

// Starts the program file directly (no shell). While the child runs, SIGINT
// and SIGQUIT are ignored here and take their default handling in the child
// (SIGPIPE and SIGXFSZ too, which the program ignores throughout).
class PosixProgramRunner : public ProgramRunner {
 public:
  ProgramEnd Run(const std::string& program, std::string_view command_line,
                 std::string_view file) override;
};

// Splits a command-line text at runs of blanks; no empty arguments.
std::vector<std::string> SplitArguments(std::string_view command_line);
