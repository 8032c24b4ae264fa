/*
 * Answers questions about paths, some from the text alone and others by asking the file system.
 * FullPath is the common base: the PATH search returns its result, and the same-file test compares
 * its results before looking at inodes. Failures come back as false or an empty string rather than
 * as exceptions of their own, and deletion reports nothing.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"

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
  // The type is checked before opening because merely opening a device can have effects.
  if (path.empty() || ::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Asks again through the descriptor, since the name may have come to mean something else between
  // stat and open.
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

bool CanWriteFile(const std::string& path) {
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

namespace {

// The folder part resolved through its links, and the name as it stands.
std::string ResolvedFolderAndName(const std::string& path) {
  std::string full = FullPath(path);
  std::size_t folder = DirectoryLength(full);
  std::string resolved_folder;
  // Only the folder goes through realpath, so the file itself need not exist. With /l linked to
  // /d, "/l/x" becomes "/d/x". realpath allocates the result, which must be freed here.
  if (char* real = ::realpath(full.substr(0, folder).c_str(), nullptr)) {
    resolved_folder = real;
    std::free(real);
  } else {
    return full;
  }
  return JoinPath(resolved_folder, full.substr(folder));
}

}  // namespace

bool NameTheSameFile(const std::string& a, const std::string& b) {
  if (FullPath(a) == FullPath(b)) return true;
  struct stat info_a {}, info_b {};
  // Inode numbers are unique only within one device, so both must agree; hard links to one file
  // count as the same.
  if (::stat(a.c_str(), &info_a) == 0 && ::stat(b.c_str(), &info_b) == 0) {
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  }
  // Reached when at least one name cannot be looked up, such as an output file not yet created.
  return ResolvedFolderAndName(a) == ResolvedFolderAndName(b);
}

void DeleteFileQuietly(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

std::size_t DirectoryLength(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}
