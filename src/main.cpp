// orben: an off-line reader and writer for the logs of BBS sessions.
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "frame/driver.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // A console that went away is a write error (a run-time error), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit is a write error (EFBIG) like a full disk, so that a
  // post cut off by it is rolled back instead of the process being killed.
  std::signal(SIGXFSZ, SIG_IGN);
  StdConsole console;
  PosixProgramRunner programs;
  SystemClock clock;
  Environment env = Environment::FromProcess();
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunProgram(args, console, programs, clock, env);
}
