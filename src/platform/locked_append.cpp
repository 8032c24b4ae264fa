#include "platform/locked_append.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/write_all.h"

namespace {

constexpr char kEndOfFile = 26;
constexpr off_t kAppendWindow = 128;
constexpr std::string_view kLineEnd = "\r\n";
// A name that keeps changing under the lock is given up after this many tries.
constexpr int kOpenTries = 64;

// True while `path` still names the file open as `fd` (not removed, not
// replaced by another file).
bool NameLeadsTo(int fd, const std::string& path) {
  struct stat open_file {}, named {};
  return ::fstat(fd, &open_file) == 0 && open_file.st_nlink > 0 &&
         ::stat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
         open_file.st_ino == named.st_ino;
}

// One append under the lock, with what its rollback needs.
class Append {
 public:
  Append(const std::string& path, LockedFile& file, AppendCalls& calls)
      : path_(path), file_(file), calls_(calls) {}

  AppendOutcome Run(AppendSource& source) {
    if (!FindEnd() || !FindWhetherEndsMidLine()) return Failed();
    off_t at = end_;
    bool line_end_due = ends_mid_line_;
    for (;;) {
      std::string_view piece;
      try {
        piece = source.Next();
      } catch (const RuntimeError& error) {
        failure_ = {.error = error.code(), .place = error.place()};
        return Failed();
      }
      if (piece.empty()) break;
      // The block starts on a line of its own; an empty block adds nothing.
      if (line_end_due) {
        if (!Check(WriteAt(kLineEnd, at, "appending to "))) return Failed();
        at += static_cast<off_t>(kLineEnd.size());
        line_end_due = false;
      }
      if (!Check(WriteAt(piece, at, "appending to "))) return Failed();
      at += static_cast<off_t>(piece.size());
    }
    if (at < old_size_ && !Check(calls_.Truncate(fd(), at) == 0, "appending to ")) {
      return Failed();
    }
    if (!Check(calls_.Sync(fd()) == 0, "flushing ")) return Failed();
    AppendOutcome done;
    done.ended_mid_line = ends_mid_line_;
    return done;
  }

 private:
  int fd() const { return file_.fd.get(); }

  // The size as it stands under the lock, and where the block goes: where a
  // byte 26 among the last 128 bytes stands, or the end.
  bool FindEnd() {
    struct stat info {};
    if (!Check(::fstat(fd(), &info) == 0, "appending to ")) return false;
    old_size_ = end_ = info.st_size;
    off_t from = old_size_ > kAppendWindow ? old_size_ - kAppendWindow : 0;
    char tail[kAppendWindow];
    ssize_t got = ::pread(fd(), tail, static_cast<std::size_t>(old_size_ - from), from);
    if (!Check(got >= 0, "reading ")) return false;
    if (const void* eof = std::memchr(tail, kEndOfFile, static_cast<std::size_t>(got))) {
      end_ = from + (static_cast<const char*>(eof) - tail);
      dropped_.assign(static_cast<const char*>(eof), static_cast<std::size_t>(from + got - end_));
    }
    return true;
  }

  // Notes whether the bytes kept end inside a line (a post cut short by a
  // crash or a kill): their last byte is neither carriage return nor line
  // feed. False when that byte cannot be read.
  bool FindWhetherEndsMidLine() {
    if (end_ == 0) return true;
    char last = 0;
    if (!Check(::pread(fd(), &last, 1, end_ - 1) == 1, "reading ")) return false;
    ends_mid_line_ = last != '\r' && last != '\n';
    return true;
  }

  // Writes all of `bytes` from `at` on, through the calls handed in.
  OsResult WriteAt(std::string_view bytes, off_t at, const char* what) {
    const int fd = this->fd();
    return WriteAllWith(
        [&](const char* data, std::size_t size, std::size_t done) {
          return calls_.WriteAt(fd, data, size, at + static_cast<off_t>(done));
        },
        bytes, what + path_);
  }

  // Notes the failure of a step as the one to report; true when it went.
  bool Check(OsResult step) {
    if (step.ok()) return true;
    failure_ = std::move(step);
    return false;
  }
  bool Check(bool done, const char* what) {
    return done || Check(OsResult::FromErrno(what + path_));
  }

  // Gives the file back its old bytes, or removes it when this call made it
  // and found it empty; the first failure is the one reported.
  AppendOutcome Failed() {
    const bool restored = Rollback();
    AppendOutcome outcome{failure_};
    outcome.restored = restored;
    return outcome;
  }

  // Every step is made and checked, also after one failed; none of them
  // takes the place of the failure being reported.
  bool Rollback() {
    if (file_.created && old_size_ == 0 && ::unlink(file_.name.c_str()) == 0) return true;
    bool restored = calls_.Truncate(fd(), old_size_) == 0;
    if (!dropped_.empty()) restored = WriteAt(dropped_, end_, "restoring ").ok() && restored;
    restored = calls_.Sync(fd()) == 0 && restored;
    return restored;
  }

  const std::string& path_;
  LockedFile& file_;
  AppendCalls& calls_;
  off_t old_size_ = 0;
  off_t end_ = 0;        // where the block goes
  std::string dropped_;  // the byte 26 and what followed it
  bool ends_mid_line_ = false;
  OsResult failure_;     // the first failure
};

}  // namespace

OsResult LockedFile::Open(const std::string& path, std::string_view place) {
  return OpenLocked(path, true, place);
}

OsResult LockedFile::OpenToRead(const std::string& path, std::string_view place) {
  return OpenLocked(path, false, place);
}

OsResult LockedFile::OpenLocked(const std::string& path, bool to_write, std::string_view place) {
  name = FileBehind(path);
  for (int tries = 0; tries < kOpenTries; ++tries) {
    fd.Reset();
    // Opened without waiting, and only a regular file is ever locked or
    // written: the name may lead to a FIFO or a device by now.
    if (to_write) {
      fd.Reset(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0666));
      created = fd.is_open();
      if (!fd.is_open() && errno == EEXIST) {
        fd.Reset(::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.is_open() && errno == ENOENT) continue;  // removed since: once more
      }
    } else {
      created = false;
      fd.Reset(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    if (!fd.is_open()) return OsResult::FromErrno(place);
    if (OsResult regular = CheckRegularFile(fd.get(), place); !regular.ok()) return regular;
    int locked;
    while ((locked = ::flock(fd.get(), LOCK_EX)) < 0 && errno == EINTR) {
    }
    if (locked < 0) return OsResult::FromErrno(place);
    if (NameLeadsTo(fd.get(), name)) return {};
    // Another run removed the file (its rollback) or replaced it while this
    // one waited for the lock: what it holds is not the UpText any more.
  }
  return {.error = ENOENT, .place = std::string(place)};
}

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &old_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

ssize_t AppendCalls::WriteAt(int fd, const char* data, std::size_t size, off_t at) {
  return ::pwrite(fd, data, size, at);
}

int AppendCalls::Truncate(int fd, off_t size) { return ::ftruncate(fd, size); }

int AppendCalls::Sync(int fd) { return ::fdatasync(fd); }

AppendOutcome AppendBlock(const std::string& path, AppendSource& source, AppendCalls& calls) {
  LockedFile file;
  if (OsResult opened = file.Open(path, "opening " + path); !opened.ok()) return {opened};
  HeldSignals held;  // from the first look at the end until the lock is given up
  AppendOutcome outcome = Append(path, file, calls).Run(source);
  file.fd.Reset();  // the lock is given up while the signals are still held
  return outcome;
}

AppendOutcome AppendBlock(const std::string& path, AppendSource& source) {
  AppendCalls system_calls;
  return AppendBlock(path, source, system_calls);
}
