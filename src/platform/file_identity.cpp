/*
 * Records which file a descriptor has open, with its size and a hash of its opening bytes, and
 * later tests a descriptor against that record. Hashing goes through pread, which leaves the file
 * offset alone, so a reader on the same descriptor keeps its place. A failed look leaves known
 * false, and such a record never matches.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
constexpr std::uint64_t kDigestPrime = 0x100000001b3ull;

// The digest of the first `length` bytes; false when they cannot all be read.
bool HeadDigest(int fd, off_t length, std::uint64_t& digest) {
  char buffer[8192];
  digest = kDigestStart;
  for (off_t at = 0; at < length;) {
    std::size_t want = static_cast<std::size_t>(std::min<off_t>(length - at, sizeof buffer));
    ssize_t got = ::pread(fd, buffer, want, at);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before `length`, for instance because it was cut after fstat.
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      digest = (digest ^ static_cast<unsigned char>(buffer[i])) * kDigestPrime;
    }
    at += got;
  }
  return true;
}

}  // namespace

FileIdentity IdentifyFile(int fd) {
  FileIdentity identity;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.known = HeadDigest(fd, std::min(info.st_size, kHeadBytes), identity.head_digest);
  return identity;
}

bool StillTheSameFile(int fd, const FileIdentity& then) {
  struct stat info {};
  if (!then.known || fd < 0 || ::fstat(fd, &info) != 0) return false;
  if (info.st_dev != then.device || info.st_ino != then.inode || info.st_size < then.size) {
    return false;
  }
  std::uint64_t digest = 0;
  // Hashes the length recorded then, not the present one: a 100-byte file grown to 150 is hashed
  // over its first 100 bytes again.
  return HeadDigest(fd, std::min(then.size, kHeadBytes), digest) && digest == then.head_digest;
}
