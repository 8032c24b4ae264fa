// Fuzz target: the whole program. The input is split at "----8<----" lines
// into the log, orben.cfg and the console script; the program runs on them
// from the title screen until it ends (the script running out ends it with
// the console error, never a hang).
#include "frame/driver.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace {

void Program(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 3);
  ScratchFolder folder;
  folder.Write("FUZZ.LOG", parts[0]);
  if (!parts[1].empty()) folder.Write("orben.cfg", InsideFolder(parts[1]));
  MemoryConsole console{std::string(parts[2])};
  NoPrograms programs;
  FixedClock clock({1996, 12, 24, 9, 5, 3});
  Environment env(std::vector<std::string>{"PATH="});
  int code = RunProgram({"FUZZ.LOG"}, console, programs, clock, env);
  if (code < 0 || code > 255) __builtin_trap();
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Program); }
