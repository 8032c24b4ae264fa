// Where the export goes: standard output through one buffer whose every
// write is checked, so that a full disk or a reader that went away ends the
// export with an error instead of a short file reported as done.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class ExportOutput {
 public:
  virtual ~ExportOutput() = default;
  // A failed write is a run-time error.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() {}
};

// A file descriptor (standard output, standard error), buffered.
class FdOutput : public ExportOutput {
 public:
  FdOutput(int fd, std::string place);
  // What is still buffered is written; an error then is passed over (call
  // Flush to see it).
  ~FdOutput() override;
  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void WriteOut(std::string_view bytes);

  int fd_;
  std::string place_;
  std::string buffer_;
};

// The bytes written, kept in memory (for tests).
class StringOutput : public ExportOutput {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
