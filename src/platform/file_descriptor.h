// The one owner of an open file descriptor: whatever the program opens is
// held by a FileDescriptor, which closes it when it ends, on every way out (a
// run-time error included), so that no path forgets a close or closes twice.
// Where the result of the close counts (a file that must be whole once it is
// closed), Close() says it; Release() hands the descriptor to a call that
// closes it itself (the replacement's FileCalls::Close).
#pragma once

#include <utility>

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes `fd` over; a negative one (a failed open) holds nothing.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes what it holds; a failure then is passed over (see Close).
  ~FileDescriptor() { Reset(); }

  // The descriptor, -1 when none is held.
  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

  // Closes the descriptor now: 0, or -1 with errno as close(2) says (EIO of
  // a write that failed late, ENOSPC on some file systems). The descriptor
  // is given up either way (Linux frees it even when close fails, so it is
  // never closed again). Nothing held: 0.
  [[nodiscard]] int Close();
  // Closes what it holds (the result passed over) and takes `fd` instead.
  void Reset(int fd = -1);
  // Gives the descriptor up without closing it: the caller owns it now.
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};
