// What an open file was when it was read: the file itself (device and
// inode), its size and a digest of its first bytes. A later look tells
// whether it is still that file: a file replaced by another one, cut short,
// or rewritten from its start is not; one that has only grown at its end is.
#pragma once

#include <sys/types.h>

#include <cstdint>

struct FileIdentity {
  bool known = false;  // false: nothing was identified (the file could not be looked at)
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::uint64_t head_digest = 0;  // of the first bytes, up to kHeadBytes
};

inline constexpr off_t kHeadBytes = 64 * 1024;

// The identity of the file open as `fd` (known is false when it cannot be
// looked at).
FileIdentity IdentifyFile(int fd);

// True when the file open as `fd` is still the file `then` saw, at least as
// long and with the same first bytes.
bool StillTheSameFile(int fd, const FileIdentity& then);
