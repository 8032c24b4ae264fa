/*
 * Mounts a size-limited tmpfs for the object's lifetime and fills it by asking for the free space
 * before each write.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

SmallDisk::SmallDisk(const std::filesystem::path& where, std::size_t bytes) : where_(where) {
  std::filesystem::create_directories(where_);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    refusal_ = "mounting a tmpfs is refused here (" + std::string(std::strerror(errno)) + ")";
  }
}

SmallDisk::~SmallDisk() {
  // After a refused mount there is nothing of ours to detach.
  if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
}

void SmallDisk::FillLeaving(const std::string& name, std::size_t room) const {
  int fd = ::open((where_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const std::vector<char> page(4096, 'f');
  for (;;) {
    struct statvfs info {};
    if (::fstatvfs(fd, &info) != 0) break;
    std::size_t free_bytes = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
    if (free_bytes <= room) break;
    // The check above keeps this subtraction from wrapping. With 8192 bytes free and a room of
    // 5000, 3192 are written, which take a whole page and leave 4096.
    std::size_t n = std::min(page.size(), free_bytes - room);
    if (::write(fd, page.data(), n) <= 0) break;
  }
  ::close(fd);
}
