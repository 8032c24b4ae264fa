// File-system questions asked by the program: existence, full paths, the
// search along PATH, and splitting a path at its last directory separator;
// and new files that are made whole before they get their name (replacing
// the UpText after "#", keeping an edit beside it).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime_error.h"

class Environment;

// True when `path` names something that exists and is not a directory.
bool FileExists(const std::string& path);

// True when anything at all (a file, a directory, ...) has the name `path`:
// the test for a name that must not be written over.
bool NameExists(const std::string& path);

// The absolute path, made lexically normal (no "." or ".." parts); case kept.
std::string FullPath(std::string_view path);

// `dir` and `name` joined with "/" unless `dir` is empty or ends in "/".
std::string JoinPath(std::string_view dir, std::string_view name);

// Looks `name` up as it stands, then in each directory of the PATH variable
// (name matched without regard to case, entries separated by ":"). Returns the
// full path of the first existing file, or empty when none exists.
std::string FindOnPath(std::string_view name, const Environment& env);

// True when `path` is a regular file that can be opened for reading. It is
// opened without waiting, so a FIFO or a device is never read from (nor
// waited on) and counts as no such file.
bool CanOpenForReading(const std::string& path);

// Creates `path` when missing, or opens it for writing when it exists
// (without changing its bytes); false when that fails, and when what is there
// is not a regular file of this run's user: a symbolic link in its place is
// never followed, a FIFO never waited on. For the checks that go on with a
// fallback.
bool CanWriteFile(const std::string& path);

// True when something has the name `path` and it is not a regular file of
// this run's user: a symbolic link, a FIFO, a device, a folder, or another
// user's file. Links are not followed: this asks about the name itself.
bool IsForeignName(const std::string& path);

// Done when the open file `fd` is a regular file; otherwise the refusal to
// tell at `place`: EISDIR for a folder, EINVAL for a FIFO, a device or a
// socket (or the errno of a file that cannot be looked at).
OsResult CheckRegularFile(int fd, std::string_view place);

// The absolute name that `path` leads to once every symbolic link on the way
// is followed to its end, a relative link from the folder that holds it; the
// end need not exist (a dangling link names the file it would create), and
// the parts after a missing folder are taken as they stand. Empty for a loop
// of links (or more links than the system follows).
std::string LinkEnd(const std::string& path);

// The file a name stands for: a symbolic link is followed to its end (which
// need not exist yet), so that the file it points at is written, created or
// replaced and the link stays. Any other name, and a loop of links, as it
// stands.
std::string FileBehind(const std::string& path);

// True when something has the name `path` and, followed through its links,
// it is not a regular file: a FIFO, a device, a folder, or a loop of links.
// A missing name and a link whose end is missing are not.
bool IsNotARegularFile(const std::string& path);

// True when `a` and `b` name one file: the same full path, the same existing
// file (through a link or a linked folder, or a second hard link), or the
// same end of their links (which need not exist yet).
bool NameTheSameFile(const std::string& a, const std::string& b);

// Deletes a file; a missing or undeletable file is passed over.
void DeleteFileQuietly(const std::string& path);

// The position (0-based) just after the last "/" of `path`; 0 when there is
// none. Bytes only: 0x2F is never the second byte of a CP932 character, so a
// folder named in UTF-8 splits like any other, and "\" and ":" are ordinary
// bytes of a name.
std::size_t DirectoryLength(std::string_view path);

// --- new files made whole before they get their name -------------------------

// The calls that make a new file and put it in place. The system's are used
// unless a test hands in others that fail where it wants.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // A file without a name in `directory` (O_TMPFILE), for writing.
  virtual int OpenUnnamed(const std::string& directory);
  // A new file of the name `path` (O_EXCL), for writing.
  virtual int OpenNamed(const std::string& path);
  virtual ssize_t Write(int fd, const char* data, std::size_t size);
  virtual int SetMode(int fd, unsigned mode);
  virtual int Sync(int fd);
  // Gives the file without a name open as `fd` the name `path`.
  virtual int Link(int fd, const std::string& path);
  virtual int Rename(const std::string& from, const std::string& to);
  // Closes the new file (its FileDescriptor hands it over): 0, or -1 with
  // errno.
  virtual int Close(int fd);
};

// Replaces the file `path` (a name, not a symbolic link) by one holding
// `bytes`, with the old one's permissions and owner: the new file is
// written in the same folder and flushed to the disk before it is renamed
// over the old one, so the old file stays whole until the new one is
// complete. Until then the new file has no name where the system allows
// (O_TMPFILE), so that even a kill leaves nothing behind; elsewhere it has a
// hidden name (".orben-" and six characters) and is removed on every
// failure. A failure is told at "replacing " and `path`.
OsResult ReplaceFile(const std::string& path, std::string_view bytes, FileCalls& calls);
OsResult ReplaceFile(const std::string& path, std::string_view bytes);

// Writes `bytes` into a new file of a name that no other file has, made of
// `prefix`, six characters and `suffix`, readable by its owner alone;
// `name` gets the name. It is made the same way, so that a failure leaves
// nothing (`name` is empty then); a failure is told at "creating ", the
// prefix, "*" and the suffix.
OsResult WriteNewFile(const std::string& prefix, std::string_view suffix, std::string_view bytes,
                      std::string& name, FileCalls& calls);
OsResult WriteNewFile(const std::string& prefix, std::string_view suffix, std::string_view bytes,
                      std::string& name);

// Gives whatever the name `path` stands for (a file, a FIFO, a link) a new
// name that no other file has: `path`, "." and six characters. Returns the
// new name, or empty when it could not be moved.
std::string MoveToNewName(const std::string& path);
