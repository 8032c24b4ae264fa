// Appending one whole block (a post) to a text file that other runs append to
// as well (the UpText), all or nothing:
// - an exclusive lock (flock) is taken before the end is looked up and held
//   until the block, or its rollback, is done; a name that no longer leads
//   to the locked file (removed or replaced meanwhile) is opened again;
// - the byte-26 rule is applied under the lock: a byte 26 among the last 128
//   bytes is dropped with everything after it, and the block goes where it
//   stood;
// - a file whose kept bytes end inside a line (a post cut short by a crash or
//   a kill) gets a line end (CR LF) first, part of the block, so that the
//   block starts on a line of its own; the caller is told, since that last
//   post is incomplete;
// - the data is flushed to the disk (fdatasync) before success is reported;
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT are held back while the block is
//   written or rolled back and take effect right after;
// - when anything fails the file gets back exactly its old bytes (size and
//   the dropped tail), or is removed again when this call created it and
//   found it empty under the lock. Every step of the rollback is checked.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/runtime_error.h"

// The exclusive lock every run takes on the UpText before it changes it (an
// append, or "#" putting the edited text in its place) or reads it for "#":
// the file open, and locked (flock); a name that no longer leads to the
// locked file once the lock is had (removed or replaced meanwhile) is opened
// again. The lock goes with the descriptor, so it is held for the object's
// life.
struct LockedFile {
  FileDescriptor fd;
  bool created = false;
  // The file locked: the name given, or where its symbolic links end (a
  // link whose end does not exist yet leads to the file it creates).
  std::string name;

  // Open for writing, created when missing (O_EXCL: `created`). A failure
  // is told at `place`.
  OsResult Open(const std::string& path, std::string_view place);
  // Open for reading only, never created: ENOENT when there is no such
  // file.
  OsResult OpenToRead(const std::string& path, std::string_view place);

 private:
  OsResult OpenLocked(const std::string& path, bool to_write, std::string_view place);
};

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT back for its life; one that came
// meanwhile takes effect as soon as it ends. Every change of the UpText under
// its lock (an append, its rollback, "#" putting the edited text in place)
// happens while the signals are held.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t old_;
};

// The block, handed out piece by piece (so a large post is never held whole).
class AppendSource {
 public:
  virtual ~AppendSource() = default;
  // The next bytes of the block; empty once it is complete. May throw
  // RuntimeError (a post file that cannot be read): the append is then
  // rolled back like any other failure.
  virtual std::string_view Next() = 0;
};

// The calls that change the file. The system's are used unless a test hands
// in others that fail where it wants.
class AppendCalls {
 public:
  virtual ~AppendCalls() = default;
  virtual ssize_t WriteAt(int fd, const char* data, std::size_t size, off_t at);
  virtual int Truncate(int fd, off_t size);
  virtual int Sync(int fd);
};

// ok(): the whole block is in the file, on the disk; otherwise the errno of
// the first failure and the operation that failed, for the run-time error
// line.
struct AppendOutcome : OsResult {
  bool restored = true;  // after a failure: false when the rollback itself failed
  // After success: the file ended inside a line, so its last post is
  // incomplete; a block with any bytes went on a line of its own.
  bool ended_mid_line = false;
};

AppendOutcome AppendBlock(const std::string& path, AppendSource& source, AppendCalls& calls);
AppendOutcome AppendBlock(const std::string& path, AppendSource& source);
