/*
 * Starts a program with posix_spawn and blocks until it ends. Run first builds the argument
 * vector, then changes its own signal handling, spawns and waits. The old handling comes back
 * last, whether or not the spawn worked.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

std::vector<std::string> SplitArguments(std::string_view command_line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < command_line.size()) {
    while (i < command_line.size() && command_line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < command_line.size() && command_line[i] != ' ') ++i;
    if (i > start) args.emplace_back(command_line.substr(start, i - start));
  }
  return args;
}

ProgramEnd PosixProgramRunner::Run(const std::string& program, std::string_view command_line,
                                   std::string_view file) {
  if (program.empty()) return ProgramEnd::kNotStarted;
  std::vector<std::string> args = SplitArguments(command_line);
  if (!file.empty()) args.emplace_back(file);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  // These pointers lead into the strings of args, so args must not grow or change from here until
  // the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Done before the spawn, so that a Ctrl-C meant for the child cannot end this program at any
  // moment of the wait.
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so without this the child would inherit the
  // SIG_IGN set above.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);  // the program ignores these two; the child must not
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  ProgramEnd end = ProgramEnd::kNotStarted;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ) == 0) {
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // When waitpid fails, status is still 0 and would read as a success, hence the test of waited
    // first.
    bool succeeded = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end = succeeded ? ProgramEnd::kSucceeded : ProgramEnd::kFailed;
  }
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return end;
}
