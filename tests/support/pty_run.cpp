/*
 * Starts the program on a new pseudo-terminal and plays the user on its master side. ReadSome is
 * the one place that takes in output, appending it to `screen_`; the waiting methods search that
 * text from `answered_` on, so a prompt is answered once. Finish reads to the end and collects the
 * result, and the destructor cleans up a run that was not finished.
 */
#include "support/pty_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

winsize WindowSize(TerminalSize size) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  return window;
}

}  // namespace

PtyRun::PtyRun(const E2e& e2e, const std::vector<std::string>& args, TerminalSize size,
               const std::vector<std::string>& extra_env) {
  // The texts and pointer arrays are built before the fork, so the child has little left to do
  // before execve. The pointers refer into these vectors, which must stay unchanged until then.
  std::vector<std::string> argv_texts{E2e::Binary()};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = e2e.RunEnvironment(extra_env);
  std::vector<char*> argv = e2e_support::PointersOf(argv_texts);
  std::vector<char*> envp = e2e_support::PointersOf(env_texts);
  const std::string run_dir = e2e.dir().string();
  winsize window = WindowSize(size);

  // The terminal keeps the settings a new one has: line editing, echo, and
  // CR LF for every line feed written.
  pid_t pid = ::forkpty(&master_, nullptr, nullptr, &window);
  if (pid < 0) throw std::runtime_error("pty: forkpty failed");
  if (pid == 0) {
    if (::chdir(run_dir.c_str()) != 0) ::_exit(126);
    e2e_support::DefaultSignals();
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  pid_ = pid;
  sizes_.push_back({.at = 0, .size = size});
}

PtyRun::~PtyRun() {
  // Finish sets pid_ to -1, so a process already waited for is not signalled again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

// True means that more may come, not that bytes arrived: a timeout and an interrupted call return
// true as well.
bool PtyRun::ReadSome(int timeout_ms) {
  if (closed_) return false;
  pollfd ready{.fd = master_, .events = POLLIN, .revents = 0};
  int polled = ::poll(&ready, 1, timeout_ms);
  if (polled < 0 && errno == EINTR) return true;
  if (polled <= 0) return polled == 0;
  char buffer[4096];
  ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {  // EIO: every descriptor of the terminal's program side is closed
    closed_ = true;
    return false;
  }
  screen_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool PtyRun::WaitFor(std::string_view prompt, int timeout_seconds) {
  const double deadline = e2e_support::MonotonicSeconds() + timeout_seconds;
  for (;;) {
    // The search starts at `answered_` again after every read, so a prompt split over two reads is
    // still found.
    std::size_t at = screen_.find(prompt, answered_);
    if (at != std::string::npos) {
      answered_ = at + prompt.size();
      return true;
    }
    // Waiting in slices of 50 ms lets the deadline be looked at even when the program stays
    // silent.
    if (!ReadSome(50) || e2e_support::MonotonicSeconds() > deadline) return false;
  }
}

bool PtyRun::Type(std::string_view line) {
  std::string typed = std::string(line) + "\r";  // Enter sends a carriage return
  // A write may take only part of the line, so the rest is sent again from where it stopped.
  for (std::string_view rest = typed; !rest.empty();) {
    ssize_t put = ::write(master_, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool PtyRun::Answer(std::string_view prompt, std::string_view line, int timeout_seconds) {
  return WaitFor(prompt, timeout_seconds) && Type(line);
}

int PtyRun::AnswerEach(std::string_view prompt, std::string_view line, std::string_view until,
                       int timeout_seconds) {
  const double deadline = e2e_support::MonotonicSeconds() + timeout_seconds;
  int answered = 0;
  for (;;) {
    std::size_t at = screen_.find(prompt, answered_);
    std::size_t end = screen_.find(until, answered_);
    // A prompt counts only if it begins before `until`. `answered_` stays in front of `until`, so
    // a later WaitFor can still find that text.
    if (at != std::string::npos && (end == std::string::npos || at < end)) {
      answered_ = at + prompt.size();
      if (!Type(line)) return answered;
      ++answered;
      continue;
    }
    if (end != std::string::npos) return answered;
    if (!ReadSome(50) || e2e_support::MonotonicSeconds() > deadline) return answered;
  }
}

void PtyRun::Resize(TerminalSize size) {
  winsize window = WindowSize(size);
  if (::ioctl(master_, TIOCSWINSZ, &window) != 0) throw std::runtime_error("pty: TIOCSWINSZ failed");
  sizes_.push_back({.at = screen_.size(), .size = size});
}

E2eResult PtyRun::Finish(int timeout_seconds) {
  const double deadline = e2e_support::MonotonicSeconds() + timeout_seconds;
  // Reading goes on while the program runs, since a full terminal buffer would block its writes
  // and keep it from ending.
  while (ReadSome(50) && e2e_support::MonotonicSeconds() <= deadline) {
  }
  E2eResult result;
  e2e_support::WaitForEnd(pid_, deadline, result);
  pid_ = -1;
  while (ReadSome(0)) {
  }
  result.screen = screen_;
  return result;
}
