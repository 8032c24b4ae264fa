// How the platform layer reports a failed system call, in one of two ways:
// - a failure that ends the run is a RuntimeError, thrown where it happens
//   (ThrowIf right at the call, or OsResult::ThrowIfFailed) and caught once
//   by the driver, which prints "Runtime error N at P." and exits with N;
// - a failure that the caller goes on from (the append's rollback, "#"
//   keeping the edit beside the UpText, a lock that finds no regular file)
//   is an OsResult: the errno and the operation, which the caller may still
//   end the run with.
// RuntimeError is a std::exception whose what() is that line, so one that
// escapes elsewhere still tells its number and place.
#pragma once

#include <exception>
#include <string>
#include <string_view>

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

// errno as the number of a run-time error: an exit code stays within
// 1..255, so anything else (no errno at all) counts as EIO.
int ErrnoNumber();

// Throws RuntimeError::FromErrno(place) when `failed`.
inline void ThrowIf(bool failed, const std::string& place) {
  if (failed) throw RuntimeError::FromErrno(place);
}

// What came of an operation that the caller goes on from: done, or the errno
// of its failure and the operation that failed (the P of the run-time error
// line). Outcomes that say more (the append's, "#"'s) are an OsResult with
// their own fields added.
struct OsResult {
  int error = 0;      // errno of the failure, within 1..255; 0: done
  std::string place;  // the failed operation and the file: "appending to UP.UPT"
  bool ok() const { return error == 0; }

  // The failure that errno tells now (ErrnoNumber), at `place`.
  static OsResult FromErrno(std::string_view place);
  // Ends the run with this failure's run-time error; nothing when ok.
  void ThrowIfFailed() const;
};
