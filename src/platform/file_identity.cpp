#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t kReadAgainSize = 256 * 1024;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the first `then.read` bytes of the file still give its digest;
// false when they cannot all be read.
bool ReadBytesUnchanged(int fd, const FileIdentity& then) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadAgainSize);
  StreamDigest digest;
  while (digest.length() < then.read) {
    const std::uint64_t want = std::min<std::uint64_t>(then.read - digest.length(), kReadAgainSize);
    const ssize_t got = ::pread(fd, buffer.get(), static_cast<std::size_t>(want),
                                static_cast<off_t>(digest.length()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    digest.Add(buffer.get(), static_cast<std::size_t>(got));
  }
  return digest.Value() == then.digest;
}

}  // namespace

FileIdentity IdentifyFile(int fd) {
  FileIdentity identity;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return identity;
  identity.known = true;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modified = info.st_mtim;
  return identity;
}

void NoteWhatWasRead(FileIdentity& identity, const StreamDigest& digest) {
  identity.read = digest.length();
  identity.digest = digest.Value();
  // A file that grew while it was read was read beyond its size then.
  identity.size = std::max(identity.size, static_cast<off_t>(identity.read));
}

bool StillTheSameFile(int fd, FileIdentity& then) {
  struct stat info {};
  if (!then.known || fd < 0 || ::fstat(fd, &info) != 0) return false;
  if (info.st_dev != then.device || info.st_ino != then.inode || info.st_size < then.size) {
    return false;
  }
  if (SameTime(info.st_mtim, then.modified)) return true;
  // The time from before the bytes were read again: a change while they
  // are read leaves a later time, which the next look reads again for.
  if (!ReadBytesUnchanged(fd, then)) return false;
  then.modified = info.st_mtim;
  return true;
}
