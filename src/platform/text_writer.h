// Writing text files: lines end with carriage return and line feed. Errors
// are run-time errors. (The UpText, the one file appended to, is written by
// AppendBlock of platform/locked_append.h.)
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"

class TextWriter {
 public:
  // Creates the file anew (empty) for the work files: an old regular file of
  // this run's user is removed and a new one made (O_EXCL), so that a file
  // linked to it elsewhere keeps its bytes. Anything else in its place (a
  // symbolic link, a FIFO, a folder, another user's file) is never written
  // through, waited on or reused: it is a run-time error.
  static TextWriter Create(const std::string& path);
  // Creates the file only when no file of that name exists yet; false when it
  // exists (the existing file is not touched).
  static bool CreateNew(const std::string& path, TextWriter& out);

  TextWriter() = default;
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;

  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);
  // Writes what is buffered and closes the file.
  void Close();

 private:
  TextWriter(FileDescriptor fd, std::string path);
  void Flush();
  void WriteOut(std::string_view bytes);

  static constexpr std::size_t kBufferSize = 64 * 1024;
  FileDescriptor fd_;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Creates `path` anew as an empty file.
void CreateEmptyFile(const std::string& path);
