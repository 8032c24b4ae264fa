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
        error_ = error.code();
        place_ = error.place();
        return Failed();
      }
      if (piece.empty()) break;
      // The block starts on a line of its own; an empty block adds nothing.
      if (line_end_due) {
        if (!WriteAll(kLineEnd, at, "appending to ")) return Failed();
        at += static_cast<off_t>(kLineEnd.size());
        line_end_due = false;
      }
      if (!WriteAll(piece, at, "appending to ")) return Failed();
      at += static_cast<off_t>(piece.size());
    }
    if (at < old_size_ && !Check(calls_.Truncate(file_.fd, at) == 0, "appending to ")) {
      return Failed();
    }
    if (!Check(calls_.Sync(file_.fd) == 0, "flushing ")) return Failed();
    AppendOutcome done;
    done.ended_mid_line = ends_mid_line_;
    return done;
  }

 private:
  // The size as it stands under the lock, and where the block goes: where a
  // byte 26 among the last 128 bytes stands, or the end.
  bool FindEnd() {
    struct stat info {};
    if (!Check(::fstat(file_.fd, &info) == 0, "appending to ")) return false;
    old_size_ = end_ = info.st_size;
    off_t from = old_size_ > kAppendWindow ? old_size_ - kAppendWindow : 0;
    char tail[kAppendWindow];
    ssize_t got = ::pread(file_.fd, tail, static_cast<std::size_t>(old_size_ - from), from);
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
    if (!Check(::pread(file_.fd, &last, 1, end_ - 1) == 1, "reading ")) return false;
    ends_mid_line_ = last != '\r' && last != '\n';
    return true;
  }

  bool WriteAll(std::string_view bytes, off_t at, const char* what) {
    while (!bytes.empty()) {
      ssize_t put = calls_.WriteAt(file_.fd, bytes.data(), bytes.size(), at);
      if (put < 0 && errno == EINTR) continue;
      if (!Check(put > 0, what)) return false;
      bytes.remove_prefix(static_cast<std::size_t>(put));
      at += put;
    }
    return true;
  }

  bool Check(bool done, const char* what) {
    if (done) return true;
    error_ = errno > 0 && errno <= 255 ? errno : EIO;
    place_ = what + path_;
    return false;
  }

  // Gives the file back its old bytes, or removes it when this call made it
  // and found it empty; the first failure is the one reported.
  AppendOutcome Failed() {
    AppendOutcome outcome{.error = error_, .place = place_, .restored = Rollback()};
    return outcome;
  }

  bool Rollback() {
    if (file_.created && old_size_ == 0 && ::unlink(file_.name.c_str()) == 0) return true;
    int saved_error = error_;
    std::string saved_place = place_;
    bool restored = calls_.Truncate(file_.fd, old_size_) == 0;
    if (!dropped_.empty()) restored = WriteAll(dropped_, end_, "restoring ") && restored;
    restored = calls_.Sync(file_.fd) == 0 && restored;
    error_ = saved_error;
    place_ = std::move(saved_place);
    return restored;
  }

  const std::string& path_;
  LockedFile& file_;
  AppendCalls& calls_;
  off_t old_size_ = 0;
  off_t end_ = 0;        // where the block goes
  std::string dropped_;  // the byte 26 and what followed it
  bool ends_mid_line_ = false;
  int error_ = 0;
  std::string place_;
};

}  // namespace

LockedFile::~LockedFile() { CloseNow(); }

void LockedFile::CloseNow() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int LockedFile::Open(const std::string& path) { return OpenLocked(path, true); }

int LockedFile::OpenToRead(const std::string& path) { return OpenLocked(path, false); }

int LockedFile::OpenLocked(const std::string& path, bool to_write) {
  name = FileBehind(path);
  for (int tries = 0; tries < kOpenTries; ++tries) {
    CloseNow();
    // Opened without waiting, and only a regular file is ever locked or
    // written: the name may lead to a FIFO or a device by now.
    if (to_write) {
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) {
        fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;  // removed since: once more
      }
    } else {
      created = false;
      fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) return errno;
    if (int error = RegularFileError(fd)) return error;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) < 0 && errno == EINTR) {
    }
    if (locked < 0) return errno;
    if (NameLeadsTo(fd, name)) return 0;
    // Another run removed the file (its rollback) or replaced it while this
    // one waited for the lock: what it holds is not the UpText any more.
  }
  return ENOENT;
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
  if (int error = file.Open(path)) return {.error = error, .place = "opening " + path};
  HeldSignals held;  // from the first look at the end until the lock is given up
  AppendOutcome outcome = Append(path, file, calls).Run(source);
  file.CloseNow();
  return outcome;
}

AppendOutcome AppendBlock(const std::string& path, AppendSource& source) {
  AppendCalls system_calls;
  return AppendBlock(path, source, system_calls);
}
