// Fuzz target: the settings file. The input is split at "----8<----" lines
// into the log argument, the options argument and the orben.cfg bytes; the
// file is read, the environment checked and the options number decoded.
#include <memory>

#include "frame/environment_check.h"
#include "frame/settings_file.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/runtime_error.h"
#include "session/console_run.h"
#include "session/run_setup.h"

namespace {

void ReadFuzzedSettings(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 3);
  ScratchFolder folder;
  folder.Write("orben.cfg", InsideFolder(parts[2]));
  MemoryConsole console;
  NoPrograms programs;
  FixedClock clock({1996, 12, 24, 9, 5, 3});
  Environment env(std::vector<std::string>{"PATH="});
  std::vector<std::string> args = {std::string(parts[0]), std::string(parts[1])};
  ConsoleRun run(args, console, programs, clock, env);
  auto setup = std::make_unique<RunSetup>();
  try {
    ReadSettings(console, env, run.Arg(1), setup->settings);
    CheckEnvironment(run, *setup);
  } catch (const RuntimeError&) {
    // a directory setting may name a place that cannot be written: that is
    // a run-time error by design, not a fault
  }
  if (setup->options.ExtraLines < 0 || setup->options.ExtraLines > 31) __builtin_trap();
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, ReadFuzzedSettings); }
