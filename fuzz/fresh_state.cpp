#include "fresh_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The descriptors open now, from /proc; without /proc, every number below
// 1024 is asked.
std::vector<int> OpenDescriptors() {
  std::vector<int> open;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = std::atoi(entry->d_name);
      if (fd != own) open.push_back(fd);
    }
    ::closedir(dir);
  } else {
    for (int fd = 0; fd < 1024; ++fd) {
      if (::fcntl(fd, F_GETFD) != -1) open.push_back(fd);
    }
  }
  std::sort(open.begin(), open.end());
  return open;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameLimit(const struct rlimit& a, const struct rlimit& b) {
  return a.rlim_cur == b.rlim_cur && a.rlim_max == b.rlim_max;
}

// SIGKILL and SIGSTOP keep their action; the C library keeps a few signals
// of its own and refuses them.
bool ActionCanChange(int signal) { return signal != SIGKILL && signal != SIGSTOP; }

}  // namespace

FreshState::FreshState() {
  directory_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int fd = 0; fd < 3; ++fd) {
    StandardStream& stream = streams_[static_cast<std::size_t>(fd)];
    if (::fstat(fd, &stream.identity) != 0) continue;
    stream.copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    stream.flags = ::fcntl(fd, F_GETFL);
  }
  open_ = OpenDescriptors();

  for (int signal = 1; signal < NSIG; ++signal) {
    if (::sigaction(signal, nullptr, &actions_[static_cast<std::size_t>(signal)]) == 0 &&
        ActionCanChange(signal)) {
      signals_.push_back(signal);
    }
  }
  ::sigprocmask(SIG_SETMASK, nullptr, &mask_);

  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment_.emplace_back(*entry);
  }
  umask_ = ::umask(0);
  ::umask(umask_);
  for (int resource = 0; resource < RLIMIT_NLIMITS; ++resource) {
    ::getrlimit(static_cast<__rlimit_resource_t>(resource),
                &limits_[static_cast<std::size_t>(resource)]);
  }
  if (const char* name = std::setlocale(LC_ALL, nullptr)) c_locale_ = name;
}

FreshState::~FreshState() {
  for (const StandardStream& stream : streams_) {
    if (stream.copy >= 0) ::close(stream.copy);
  }
  if (directory_ >= 0) ::close(directory_);
}

void FreshState::Restore() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  if (directory_ >= 0) (void)::fchdir(directory_);
  RestoreDescriptors();
  RestoreSignals();
  RestoreEnvironment();
  ::umask(umask_);
  RestoreLimits();
  RestoreLocales();
}

void FreshState::RestoreDescriptors() {
  // Every descriptor opened since goes: each gap between the ones kept, and
  // all above the last kept one.
  unsigned next = 0;
  for (int fd : open_) {
    const auto kept = static_cast<unsigned>(fd);
    if (next < kept) ::close_range(next, kept - 1, 0);
    next = kept + 1;
  }
  ::close_range(next, ~0U, 0);
  for (int fd = 0; fd < 3; ++fd) {
    const StandardStream& stream = streams_[static_cast<std::size_t>(fd)];
    if (stream.copy < 0) continue;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !SameFile(now, stream.identity)) ::dup2(stream.copy, fd);
    if (::fcntl(fd, F_GETFL) != stream.flags) ::fcntl(fd, F_SETFL, stream.flags);
  }
}

void FreshState::RestoreSignals() {
  // A signal still pending under a blocked mask would be delivered as soon
  // as the mask is put back; the end of a fresh process would have dropped
  // it. Ignoring a signal drops it.
  sigset_t pending;
  ::sigpending(&pending);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (int signal : signals_) {
    if (sigismember(&pending, signal) == 1) ::sigaction(signal, &ignore, nullptr);
    ::sigaction(signal, &actions_[static_cast<std::size_t>(signal)], nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
}

void FreshState::RestoreEnvironment() {
  std::size_t i = 0;
  char** entry = environ;
  for (; entry != nullptr && entry[i] != nullptr; ++i) {
    if (i >= environment_.size() || environment_[i] != entry[i]) break;
  }
  if (i == environment_.size() && (entry == nullptr || entry[i] == nullptr)) return;
  // setenv() keeps copies of its own: an entry changed in place later never
  // changes what is kept here, and the entries outlive this object.
  ::clearenv();
  for (const std::string& kept : environment_) {
    const std::size_t equals = kept.find('=');
    if (equals == std::string::npos) continue;  // no variable (not a name=value entry)
    ::setenv(kept.substr(0, equals).c_str(), kept.c_str() + equals + 1, 1);
  }
}

void FreshState::RestoreLimits() {
  for (int resource = 0; resource < RLIMIT_NLIMITS; ++resource) {
    const auto which = static_cast<__rlimit_resource_t>(resource);
    const struct rlimit& kept = limits_[static_cast<std::size_t>(resource)];
    struct rlimit now {};
    if (::getrlimit(which, &now) != 0 || SameLimit(now, kept)) continue;
    if (::setrlimit(which, &kept) != 0) {
      // A hard limit lowered by a process that may not raise it again: the
      // inputs after this one would not run as in a fresh process.
      std::fprintf(stderr, "fuzz target: resource limit %d cannot be set back\n", resource);
      std::abort();
    }
  }
}

void FreshState::RestoreLocales() {
  if (std::locale() != cpp_locale_) std::locale::global(cpp_locale_);
  const char* name = std::setlocale(LC_ALL, nullptr);
  if (name == nullptr || c_locale_ != name) std::setlocale(LC_ALL, c_locale_.c_str());
}
