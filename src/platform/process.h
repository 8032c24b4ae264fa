// Starting an external program (editor, viewer, boss-key program, background
// loader) and waiting for it to end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts `program` with `command_line` as its argument text and waits for
  // it. A program that cannot be started does nothing; the result is ignored.
  virtual void Run(const std::string& program, std::string_view command_line) = 0;
};

// Starts the program file directly (no shell). The command-line text is split
// at blanks into arguments. While the child runs, SIGINT and SIGQUIT are
// ignored here and take their default handling in the child (SIGPIPE too,
// which the program ignores throughout).
class PosixProgramRunner : public ProgramRunner {
 public:
  void Run(const std::string& program, std::string_view command_line) override;
};

// Splits a command-line text at runs of blanks; no empty arguments.
std::vector<std::string> SplitArguments(std::string_view command_line);
