/*
 * Takes a folder for the work files with a non-blocking flock, or makes a fresh one with mkdtemp
 * when the lock is not obtained. Claim sets the descriptor, folder and prefix that the other
 * methods rely on. Release drops lock and folder, but its rmdir needs an empty folder, so
 * RemovePrivateFolder unlinks the contents first.
 */
#include "platform/work_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace {

constexpr std::string_view kPrivateName = "orben-XXXXXX";

// The returned descriptor holds the lock until it is closed; any flock failure except EINTR counts
// as taken.
int LockedFolder(const std::string& folder, bool& taken_by_another) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
  }
  taken_by_another = locked < 0;
  return fd;
}

}  // namespace

WorkDirectory::~WorkDirectory() { Release(); }

void WorkDirectory::Release() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  if (!private_dir_.empty()) ::rmdir(private_dir_.c_str());  // only when empty
  private_dir_.clear();
}

bool WorkDirectory::Claim(std::string_view tmp) {
  Release();
  prefix_ = std::string(tmp);
  std::string_view folder_part = tmp.substr(0, DirectoryLength(tmp));
  std::string_view name_part = tmp.substr(folder_part.size());
  const std::string folder = folder_part.empty() ? "." : std::string(folder_part);
  bool taken_by_another = false;
  lock_fd_ = LockedFolder(folder, taken_by_another);
  if (lock_fd_ < 0) return false;
  if (!taken_by_another) return true;
  // Another run works here: this run keeps its files in a folder of its own.
  ::close(lock_fd_);
  // Keeps a later Release from closing this descriptor number again.
  lock_fd_ = -1;
  std::string private_template = std::string(folder_part) + std::string(kPrivateName);
  if (::mkdtemp(private_template.data()) == nullptr) return false;
  private_dir_ = private_template;
  // For "work/ab" this gives a prefix like "work/orben-Xy12Ab/ab".
  prefix_ = private_dir_ + "/" + std::string(name_part);
  return true;
}

void WorkDirectory::RemovePrivateFolder() {
  if (private_dir_.empty()) return;
  if (DIR* dir = ::opendir(private_dir_.c_str())) {
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // A subdirectory survives unlink, and then the folder stays too.
    for (const std::string& name : names) ::unlink((private_dir_ + "/" + name).c_str());
  }
  Release();
}
