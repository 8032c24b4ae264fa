// What one fuzz input may leave behind in the process, and FreshState
// putting it back: every case changes one thing for real (a descriptor, a
// signal left pending under a blocked mask, a child never waited for...),
// checks that it changed, and that Restore() brings back what a fresh
// process would have had.
#include "fresh_state.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.h"

extern char** environ;

namespace {

struct Leftover {
  const char* name;
  std::function<std::string()> probe;  // the state the case changes, as text
  std::function<void()> leave;         // what the input leaves behind
};

std::string Cwd() {
  char path[4096];
  return ::getcwd(path, sizeof path) ? path : "?";
}

std::string OpenDescriptors() {
  std::string open;
  for (int fd = 0; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) open += std::to_string(fd) + " ";
  }
  return open;
}

std::string StandardOutput() {
  struct stat out {};
  if (::fstat(1, &out) != 0) return "closed";
  return std::to_string(out.st_dev) + ":" + std::to_string(out.st_ino);
}

// The C library adds a flag of its own (SA_RESTORER, 0x04000000) to every
// action it sets; an action set back is the same without it.
std::string Action(int signal) {
  constexpr int kRestorer = 0x04000000;
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return std::to_string(reinterpret_cast<std::uintptr_t>(now.sa_handler)) + "/" +
         std::to_string(now.sa_flags & ~kRestorer);
}

std::string BlockedOrPending(int signal) {
  sigset_t blocked, pending;
  ::sigprocmask(SIG_SETMASK, nullptr, &blocked);
  ::sigpending(&pending);
  return std::to_string(sigismember(&blocked, signal)) + std::to_string(sigismember(&pending, signal));
}

std::string Environment() {
  std::string all;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) all += *entry + std::string("\n");
  return all;
}

std::string Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return std::to_string(mask);
}

std::string SoftLimit(int resource) {
  struct rlimit limit {};
  ::getrlimit(static_cast<__rlimit_resource_t>(resource), &limit);
  return std::to_string(limit.rlim_cur);
}

std::string Locales() {
  const char* c = std::setlocale(LC_ALL, nullptr);
  return std::string(c ? c : "?") + "/" + std::locale().name();
}

// "1" while a child has ended without being waited for (it is not reaped
// by asking).
std::string EndedChild() {
  siginfo_t info{};
  ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid != 0 ? "1" : "0";
}

void Handler(int) {}

void SetHandler(int signal) {
  struct sigaction handle {};
  handle.sa_handler = Handler;
  ::sigaction(signal, &handle, nullptr);
}

const Leftover kLeftovers[] = {
    {"directory", Cwd, [] { ASSERT_EQ(::chdir("/"), 0); }},
    {"descriptors", OpenDescriptors,
     [] {
       const int first = ::open("/dev/null", O_RDONLY);
       const int second = ::open("/dev/null", O_RDONLY);
       ::close(first);       // a gap below one kept open
       ::dup2(second, 900);  // and one far above
     }},
    {"standard output replaced", StandardOutput,
     [] {
       const int null = ::open("/dev/null", O_WRONLY);
       ::dup2(null, 1);
       ::close(null);
     }},
    {"standard error made non-blocking", [] { return std::to_string(::fcntl(2, F_GETFL)); },
     [] { ::fcntl(2, F_SETFL, ::fcntl(2, F_GETFL) | O_NONBLOCK); }},
    {"signal handler", [] { return Action(SIGUSR1); }, [] { SetHandler(SIGUSR1); }},
    {"real-time signal handler", [] { return Action(SIGRTMIN + 3); }, [] { SetHandler(SIGRTMIN + 3); }},
    {"ignored signal", [] { return Action(SIGINT); }, [] { ::signal(SIGINT, SIG_IGN); }},
    // Delivered after Restore(), SIGUSR2 would end the test program.
    {"signal pending under a blocked mask", [] { return BlockedOrPending(SIGUSR2); },
     [] {
       sigset_t held;
       sigemptyset(&held);
       sigaddset(&held, SIGUSR2);
       ::sigprocmask(SIG_BLOCK, &held, nullptr);
       ::raise(SIGUSR2);
     }},
    {"variable set", Environment, [] { ::setenv("FRESH_STATE_TEST", "1", 1); }},
    {"variable removed", Environment, [] { ::unsetenv("PATH"); }},
    {"variable changed in place", Environment, [] { ++environ[0][0]; }},
    {"whole environment cleared", Environment, [] { ::clearenv(); }},
    {"file mode mask", Umask, [] { ::umask(077); }},
    {"file size limit", [] { return SoftLimit(RLIMIT_FSIZE); },
     [] {
       struct rlimit limit {};
       ::getrlimit(RLIMIT_FSIZE, &limit);
       limit.rlim_cur = 1 << 20;
       ::setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"C locale", Locales, [] { std::setlocale(LC_ALL, "C.UTF-8"); }},
    {"C++ locale", Locales, [] { std::locale::global(std::locale("C.UTF-8")); }},
    {"child never waited for", EndedChild,
     [] {
       const pid_t child = ::fork();
       if (child == 0) ::_exit(0);
       siginfo_t info{};
       ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
     }},
};

class FreshStateTest : public ::testing::TestWithParam<Leftover> {};

TEST_P(FreshStateTest, RestorePutsBack) {
  const Leftover& leftover = GetParam();
  FreshState fresh;  // first: it keeps descriptors of its own
  const std::string before = leftover.probe();
  leftover.leave();
  const std::string left = leftover.probe();
  fresh.Restore();
  EXPECT_NE(left, before) << "the case changed nothing";
  EXPECT_EQ(leftover.probe(), before);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, FreshStateTest, ::testing::ValuesIn(kLeftovers),
                         [](const auto& instance) { return CaseName(instance.param.name); });

// Restore() keeps working after the first time: an input that changes what
// the one before it left (the environment the harness handed in) is put
// back too, and so is the same change made again.
TEST(FreshStateRepeatTest, RestoreTwice) {
  const std::string before = Environment();
  FreshState fresh;
  ::setenv("FRESH_STATE_TEST", "1", 1);
  fresh.Restore();
  ++environ[0][0];  // one of the entries Restore() made
  fresh.Restore();
  EXPECT_EQ(Environment(), before);
  ::setenv("FRESH_STATE_TEST", "1", 1);
  fresh.Restore();
  EXPECT_EQ(Environment(), before);
}

}  // namespace
