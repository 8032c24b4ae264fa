// File-system questions asked by the program: existence, full paths, the
// search along PATH, and splitting a path at its last directory separator.
#pragma once

#include <string>
#include <string_view>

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
// (without changing its bytes, and never through a symbolic link in its
// place); false when that fails. For the checks that go on with a fallback.
bool CanWriteFile(const std::string& path);

// True when `a` and `b` name one file: the same full path, the same existing
// file (through a link or a linked folder), or the same name in one folder.
bool NameTheSameFile(const std::string& a, const std::string& b);

// Deletes a file; a missing or undeletable file is passed over.
void DeleteFileQuietly(const std::string& path);

// The position (0-based) just after the last "/" of `path`; 0 when there is
// none. Bytes only: 0x2F is never the second byte of a CP932 character, so a
// folder named in UTF-8 splits like any other, and "\" and ":" are ordinary
// bytes of a name.
std::size_t DirectoryLength(std::string_view path);
