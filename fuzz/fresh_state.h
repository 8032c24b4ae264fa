// What a fuzz target's process holds before its first input, kept so that
// one process can run many inputs (the fuzzer's persistent mode, the replay
// of many files) with the same results as one fresh process per input.
// Restore() puts back what an input may have changed behind the target's
// back: the current directory, the open descriptors (standard input, output
// and error as they were, every other new one closed), the signal actions,
// the signal mask (a signal left pending is dropped, as the end of a process
// drops it), the environment, the file mode mask, the resource limits, the
// C and C++ locales, and children that ended without being waited for.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <locale>
#include <string>
#include <vector>

class FreshState {
 public:
  FreshState();
  ~FreshState();
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;

  void Restore();

 private:
  struct StandardStream {
    int copy = -1;  // a duplicate kept to put the stream back from
    struct stat identity {};
    int flags = 0;
  };

  void RestoreDescriptors();
  void RestoreSignals();
  void RestoreEnvironment();
  void RestoreLimits();
  void RestoreLocales();

  int directory_ = -1;
  std::array<StandardStream, 3> streams_;
  std::vector<int> open_;  // sorted, with the descriptors kept here
  std::array<struct sigaction, NSIG> actions_{};
  std::vector<int> signals_;  // those whose action can be set
  sigset_t mask_{};
  std::vector<std::string> environment_;
  mode_t umask_ = 0;
  std::array<struct rlimit, RLIMIT_NLIMITS> limits_{};
  std::string c_locale_;
  std::locale cpp_locale_;
};
