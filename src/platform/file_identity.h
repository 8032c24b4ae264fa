// What an open file was when it was read: the file itself (device and
// inode), its size and modification time as reading began, and a digest of
// every byte that was read from its start (kept by the reading itself, see
// LineReader::KeepDigest). A later look tells whether it is still that file:
// a file replaced by another one, cut short, or rewritten anywhere in what
// was read is not; one that has only grown at its end is.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>

#include "platform/stream_digest.h"

struct FileIdentity {
  bool known = false;  // false: nothing was identified (the file could not be looked at)
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;         // at least the bytes read
  timespec modified{};    // as reading began, or when the bytes read were last found unchanged
  std::uint64_t read = 0;    // the bytes read from the start of the file
  std::uint64_t digest = 0;  // their StreamDigest
};

// The file open as `fd` as reading begins: device, inode, size and
// modification time (known is false when it cannot be looked at). Nothing
// is read.
FileIdentity IdentifyFile(int fd);

// Notes in `identity` that the first digest.length() bytes of the file were
// read and gave `digest`.
void NoteWhatWasRead(FileIdentity& identity, const StreamDigest& digest);

// True when the file open as `fd` is still the file `then` saw: the same
// file, at least as long, and with the same bytes where it was read. Another
// file or a smaller size tells at once, and so does the same modification
// time; only when that changed are the bytes read again and compared with
// the digest, and when they are unchanged `then` takes the new time, so that
// the next look is cheap again. A rewrite that puts the old modification
// time back is not seen.
bool StillTheSameFile(int fd, FileIdentity& then);
