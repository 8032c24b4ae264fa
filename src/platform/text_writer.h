// Writing text files: lines end with carriage return and line feed. Opening
// for appending first drops a byte 26 found among the file's last 128 bytes,
// together with everything after it. Errors are run-time errors.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TextWriter {
 public:
  // Creates the file anew (empty), replacing an old one.
  static TextWriter Create(const std::string& path);
  // Creates the file only when no file of that name exists yet; false when it
  // exists (the existing file is not touched).
  static bool CreateNew(const std::string& path, TextWriter& out);
  // Opens an existing file for appending, with the byte-26 rule.
  static TextWriter Append(const std::string& path);

  TextWriter() = default;
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;
  ~TextWriter();

  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);
  // Writes what is buffered and closes the file.
  void Close();
  // For a file opened with Append: gives the file back exactly the bytes it
  // held before it was opened (a byte 26 dropped by the append rule included)
  // and closes it. Used when an append fails half way.
  void Rollback() noexcept;

 private:
  explicit TextWriter(int fd, std::string path);
  void Flush();

  static constexpr std::size_t kBufferSize = 64 * 1024;
  int fd_ = -1;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  long long kept_size_ = -1;  // append mode: the size after the byte-26 drop
  std::string dropped_;        // append mode: the bytes the drop removed
};

// Creates `path` anew as an empty file.
void CreateEmptyFile(const std::string& path);
