#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/file_descriptor.h"
#include "platform/temporary_name.h"
#include "platform/write_all.h"

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool NameExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a link, so a dangling symbolic link counts as a taken name, while
  // FileExists says false for it.
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string FullPath(std::string_view path) {
  std::string whole;
  if (path.empty() || path[0] != '/') {
    char cwd[4096];
    // If getcwd fails, the relative path is taken as starting at the root.
    if (::getcwd(cwd, sizeof cwd)) whole = cwd;
    whole += '/';
  }
  whole.append(path);
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing left to remove stays at the root: "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  return out.empty() ? "/" : out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(name);
  return out;
}

std::string FindOnPath(std::string_view name, const Environment& env) {
  if (name.empty()) return {};
  std::string direct(name);
  if (FileExists(direct)) return FullPath(direct);
  std::string path = env.GetAnyCase("PATH");
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;  // the current directory was looked at first
    std::string candidate = JoinPath(dir, name);
    if (FileExists(candidate)) return FullPath(candidate);
  }
  return {};
}

bool CanOpenForReading(const std::string& path) {
  struct stat named {};
  if (path.empty() || ::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  return fd.is_open() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CanWriteFile(const std::string& path) {
  if (path.empty() || IsForeignName(path)) return false;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  FileDescriptor fd(::open(path.c_str(), kFlags, 0666));
  if (!fd.is_open()) return false;
  // Checked again on what was opened: the name may have changed meanwhile.
  struct stat info {};
  const bool ours =
      ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  return fd.Close() == 0 && ours;
}

bool IsForeignName(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
  return !S_ISREG(info.st_mode) || info.st_uid != ::geteuid();
}

OsResult CheckRegularFile(int fd, std::string_view place) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return OsResult::FromErrno(place);
  if (S_ISREG(info.st_mode)) return {};
  return {.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL, .place = std::string(place)};
}

namespace {

// As many links as the system follows in one name before it gives up (ELOOP).
constexpr int kLinksFollowed = 40;

// Puts the parts of `path` on `parts` so that the first part is at the back.
void PushParts(std::vector<std::string>& parts, std::string_view path) {
  std::vector<std::string> in_order;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (!part.empty() && part != ".") in_order.emplace_back(part);
  }
  parts.insert(parts.end(), in_order.rbegin(), in_order.rend());
}

// What the link `link` holds; empty when it cannot be read.
std::string LinkTarget(const std::string& link) {
  std::string target(PATH_MAX, '\0');
  ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
  target.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  return target;
}

}  // namespace

std::string LinkEnd(const std::string& path) {
  // The walked part holds no link and no "." or ".." ("" is the root); the
  // parts still to walk are on a stack, the next one at the back.
  std::string walked;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) && std::string_view(cwd) != "/") walked = cwd;
  }
  std::vector<std::string> parts;
  PushParts(parts, path);
  int links = 0;
  bool missing = false;  // below a missing part nothing exists, nor any link
  while (!parts.empty()) {
    std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == "..") {
      walked.resize(std::min(walked.rfind('/'), walked.size()));  // ".." of the root is the root
      continue;
    }
    std::string next = walked + "/" + part;
    struct stat info {};
    if (!missing && ::lstat(next.c_str(), &info) != 0) missing = true;
    std::string target = !missing && S_ISLNK(info.st_mode) ? LinkTarget(next) : std::string();
    if (target.empty()) {
      walked = std::move(next);
      continue;
    }
    if (++links > kLinksFollowed) return {};
    if (target[0] == '/') walked.clear();  // an absolute link starts again at the root
    PushParts(parts, target);
  }
  return walked.empty() ? "/" : walked;
}

std::string FileBehind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::string end = LinkEnd(path);
    if (!end.empty()) return end;
  }
  return path;
}

bool IsNotARegularFile(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
  if (::stat(path.c_str(), &info) == 0) return !S_ISREG(info.st_mode);
  return errno == ELOOP;  // a link whose end is missing is not refused
}

bool NameTheSameFile(const std::string& a, const std::string& b) {
  if (FullPath(a) == FullPath(b)) return true;
  struct stat info_a {}, info_b {};
  if (::stat(a.c_str(), &info_a) == 0 && ::stat(b.c_str(), &info_b) == 0) {
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  }
  const std::string end_a = LinkEnd(a);
  return !end_a.empty() && end_a == LinkEnd(b);
}

void DeleteFileQuietly(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

std::size_t DirectoryLength(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// --- new files made whole before they get their name -------------------------

int FileCalls::OpenUnnamed(const std::string& directory) {
  return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

int FileCalls::OpenNamed(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

ssize_t FileCalls::Write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

int FileCalls::SetMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }

int FileCalls::Sync(int fd) { return ::fdatasync(fd); }

int FileCalls::Link(int fd, const std::string& path) {
  // By the descriptor itself where the run may (CAP_DAC_READ_SEARCH), else
  // through its name under /proc.
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return -1;
  const std::string by_name = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, by_name.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

int FileCalls::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int FileCalls::Close(int fd) { return FileDescriptor(fd).Close(); }

namespace {

constexpr int kNameTries = 100;

// Six characters for a new name, different on every try.
std::string NameCharacters(int attempt) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                        (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                        (static_cast<std::uint64_t>(::getpid()) << 40) ^
                        (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  mixed ^= mixed >> 31;
  mixed *= 0xBF58476D1CE4E5B9ull;
  mixed ^= mixed >> 29;
  std::string out(6, 'x');
  for (char& c : out) {
    c = kLetters[mixed % 62];
    mixed /= 62;
  }
  return out;
}

// The first new name (`prefix`, six characters and `suffix`) that `take`
// takes: it returns true for a name it took, false with errno set when it
// failed. A name that is taken already (EEXIST) is tried again with other
// characters, up to kNameTries times; any other failure ends the tries.
// Empty when no name was taken, with errno from the last failure.
template <typename Take>
std::string FirstNewName(std::string_view prefix, std::string_view suffix, Take&& take) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = std::string(prefix) + NameCharacters(attempt) + std::string(suffix);
    if (take(name)) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// The permissions and owner the new file gets.
struct NewFileKind {
  unsigned mode = 0600;
  bool has_owner = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Errors of O_TMPFILE that say the system or the file system cannot make
// a file without a name (rather than that no file can be made at all).
bool CannotMakeUnnamed(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// One new file being written: the first step that failed is kept for the
// report, at the place of the whole operation.
class NewFile {
 public:
  NewFile(std::string prefix, std::string_view suffix, std::string place, FileCalls& calls)
      : prefix_(std::move(prefix)), suffix_(suffix), place_(std::move(place)), calls_(calls) {}

  // Makes the file whole under a name of its own (the prefix, six
  // characters and the suffix), which `made` gets: removed again unless the
  // caller keeps it. Nothing is left behind when it fails.
  OsResult Make(std::string_view bytes, const NewFileKind& kind, TemporaryName& made) {
    const std::size_t slash = prefix_.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : prefix_.substr(0, slash + 1);
    FileDescriptor unnamed(calls_.OpenUnnamed(directory));
    if (unnamed.is_open()) {
      // Closing the file before it has a name drops it, whatever it holds;
      // a name it got goes again when the close fails.
      const bool filled = Fill(unnamed.get(), bytes, kind);
      TemporaryName named;
      const bool linked = CloseNew(unnamed, filled && LinkIn(unnamed.get(), named));
      if (linked) {
        made = std::move(named);
        return {};
      }
      if (!filled || !link_unsupported_) return failure_;
    } else if (!CannotMakeUnnamed(errno)) {
      return OsResult::FromErrno(place_);
    }
    // A hidden name from the start, removed again on every failure.
    TemporaryName named;
    FileDescriptor fd = OpenNamed(named);
    if (!fd.is_open()) return failure_;
    if (!CloseNew(fd, Fill(fd.get(), bytes, kind))) return failure_;
    made = std::move(named);
    return {};
  }

 private:
  bool Check(bool done) {
    if (!done) failure_ = OsResult::FromErrno(place_);
    return done;
  }

  bool Fill(int fd, std::string_view bytes, const NewFileKind& kind) {
    const auto write = [&](const char* data, std::size_t size, std::size_t) {
      return calls_.Write(fd, data, size);
    };
    OsResult written = WriteAllWith(write, bytes, place_);
    if (!written.ok()) {
      failure_ = std::move(written);
      return false;
    }
    if (!Check(calls_.SetMode(fd, kind.mode) == 0)) return false;
    // Another owner is kept where the run may (as root); otherwise the file
    // was the user's own anyway.
    if (kind.has_owner && ::fchown(fd, kind.uid, kind.gid) < 0) errno = 0;
    return Check(calls_.Sync(fd) == 0);
  }

  // Closes the new file through the calls, whatever came before; its
  // failure is the one reported only when every step before went.
  bool CloseNew(FileDescriptor& fd, bool done_so_far) {
    const bool closed = calls_.Close(fd.Release()) == 0;
    return done_so_far && Check(closed);
  }

  // A name for the unnamed file, which `named` gets. A system that cannot
  // name it (no /proc) makes the file again under a name of its own.
  bool LinkIn(int fd, TemporaryName& named) {
    std::string name = FirstNewName(prefix_, suffix_, [&](const std::string& candidate) {
      return calls_.Link(fd, candidate) == 0;
    });
    if (!name.empty()) {
      named = TemporaryName(std::move(name));
      return true;
    }
    link_unsupported_ = errno == ENOENT || errno == EPERM;
    return Check(false);
  }

  // A new file of a name of its own, which `named` gets.
  FileDescriptor OpenNamed(TemporaryName& named) {
    FileDescriptor fd;
    std::string name = FirstNewName(prefix_, suffix_, [&](const std::string& candidate) {
      fd.Reset(calls_.OpenNamed(candidate));
      return fd.is_open();
    });
    if (name.empty()) {
      Check(false);
      return {};
    }
    named = TemporaryName(std::move(name));
    return fd;
  }

  const std::string prefix_;
  const std::string suffix_;
  const std::string place_;
  FileCalls& calls_;
  OsResult failure_;
  bool link_unsupported_ = false;
};

}  // namespace

OsResult ReplaceFile(const std::string& path, std::string_view bytes, FileCalls& calls) {
  NewFileKind kind;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    kind = {.mode = old.st_mode & 07777, .has_owner = true, .uid = old.st_uid, .gid = old.st_gid};
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    kind.mode = 0666 & ~mask;
  }
  const std::string place = "replacing " + path;
  NewFile fresh(path.substr(0, DirectoryLength(path)) + ".orben-", {}, place, calls);
  TemporaryName made;
  if (OsResult result = fresh.Make(bytes, kind, made); !result.ok()) return result;
  // The new file goes again when it cannot take the old one's place.
  if (calls.Rename(made.name(), path) != 0) return OsResult::FromErrno(place);
  made.Keep();  // renamed: the hidden name is no more
  return {};
}

OsResult ReplaceFile(const std::string& path, std::string_view bytes) {
  FileCalls system_calls;
  return ReplaceFile(path, bytes, system_calls);
}

OsResult WriteNewFile(const std::string& prefix, std::string_view suffix, std::string_view bytes,
                      std::string& name, FileCalls& calls) {
  NewFile file(prefix, suffix, "creating " + prefix + "*" + std::string(suffix), calls);
  TemporaryName made;
  OsResult result = file.Make(bytes, {}, made);
  name = made.Keep();
  return result;
}

OsResult WriteNewFile(const std::string& prefix, std::string_view suffix, std::string_view bytes,
                      std::string& name) {
  FileCalls system_calls;
  return WriteNewFile(prefix, suffix, bytes, name, system_calls);
}

std::string MoveToNewName(const std::string& path) {
  return FirstNewName(path + ".", {}, [&](const std::string& name) {
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
  });
}
