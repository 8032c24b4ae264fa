#include "platform/work_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace {

constexpr std::string_view kPrivateName = "orben-XXXXXX";

// True when users other than this run's can make names in the folder open
// as `fd`: it is writable by its group or by everyone, or it is another
// user's.
bool OthersCanWrite(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return true;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || info.st_uid != ::geteuid();
}

// Takes the folder's lock without waiting; false when another run holds it.
bool Lock(int fd) {
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
  }
  return locked == 0;
}

// True when one of the work files' names after `prefix` is taken by
// something this run must not remove or write (platform/files.h).
bool HoldsForeignName(const std::string& prefix, std::span<const std::string_view> work_names) {
  for (std::string_view name : work_names) {
    if (IsForeignName(prefix + std::string(name))) return true;
  }
  return false;
}

// The names in the folder `path` (without "." and ".."); none when it
// cannot be read.
std::vector<std::string> NamesIn(const std::string& path) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return names;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

}  // namespace

WorkDirectory::~WorkDirectory() { Release(); }

void WorkDirectory::Release() {
  lock_.Reset();
  if (!private_dir_.empty()) ::rmdir(private_dir_.c_str());  // only when empty
  private_dir_.clear();
}

bool WorkDirectory::Claim(std::string_view tmp, std::span<const std::string_view> work_names) {
  Release();
  prefix_ = std::string(tmp);
  std::string_view folder_part = tmp.substr(0, DirectoryLength(tmp));
  std::string_view name_part = tmp.substr(folder_part.size());
  const std::string folder = folder_part.empty() ? "." : std::string(folder_part);
  lock_.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock_.is_open()) return false;
  if (!OthersCanWrite(lock_.get()) && Lock(lock_.get()) && !HoldsForeignName(prefix_, work_names)) {
    return true;
  }
  // Another run works here, or the folder is not this run's alone: this run
  // keeps its files in a folder of its own.
  lock_.Reset();
  std::string private_template = std::string(folder_part) + std::string(kPrivateName);
  if (::mkdtemp(private_template.data()) == nullptr) return false;
  private_dir_ = private_template;
  prefix_ = private_dir_ + "/" + std::string(name_part);
  return true;
}

void WorkDirectory::RemovePrivateFolder() {
  if (private_dir_.empty()) return;
  if (keep_) {
    Release();  // the folder stays with what it holds
    return;
  }
  for (const std::string& name : NamesIn(private_dir_)) {
    ::unlink((private_dir_ + "/" + name).c_str());
  }
  Release();
}
