// The one non-local exit: a file or console error that no check handles ends
// the program with "Runtime error N at P." and exit code N. Thrown where the
// error happens, caught once by the driver. It is a std::exception whose
// what() is that line, so one that escapes elsewhere still tells its number
// and place.
#pragma once

#include <exception>
#include <string>

class RuntimeError : public std::exception {
 public:
  // The console has no more input where an answer is expected.
  static constexpr int kConsoleEnd = 100;

  RuntimeError(int code, std::string place)
      : code_(code), place_(std::move(place)), line_(MakeLine(code_, place_)) {}

  // From the current errno, for the failed operation `place`.
  static RuntimeError FromErrno(const std::string& place);

  int code() const { return code_; }
  const std::string& place() const { return place_; }
  // "Runtime error N at P."
  const std::string& Line() const { return line_; }
  const char* what() const noexcept override { return line_.c_str(); }

 private:
  static std::string MakeLine(int code, const std::string& place);

  int code_;
  std::string place_;
  std::string line_;
};

// Throws RuntimeError::FromErrno(place) when `failed`.
inline void ThrowIf(bool failed, const std::string& place) {
  if (failed) throw RuntimeError::FromErrno(place);
}
