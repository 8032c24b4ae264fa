#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/environment.h"

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool NameExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string FullPath(std::string_view path) {
  std::string whole;
  if (path.empty() || path[0] != '/') {
    char cwd[4096];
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
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

bool CanWriteFile(const std::string& path) {
  if (path.empty() || IsForeignName(path)) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
  if (fd < 0) return false;
  // Checked again on what was opened: the name may have changed meanwhile.
  struct stat info {};
  bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  return ::close(fd) == 0 && ours;
}

bool IsForeignName(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
  return !S_ISREG(info.st_mode) || info.st_uid != ::geteuid();
}

int RegularFileError(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return S_ISREG(info.st_mode) ? 0 : EINVAL;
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
