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

// True when `path` is a file (not a directory) that can be opened for reading.
bool CanOpenForReading(const std::string& path);

// Creates `path` anew as an empty file (replacing an old one); false when it
// cannot be created. For the checks that go on with a fallback.
bool TryCreateEmptyFile(const std::string& path);

// Deletes a file; a missing or undeletable file is passed over.
void DeleteFileQuietly(const std::string& path);

// The position (0-based) just after the last directory separator of `path`
// ("/", "\" or ":", never the second byte of a double-byte character);
// 0 when there is none.
std::size_t DirectoryLength(std::string_view path);
