#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

int FileDescriptor::Close() {
  const int fd = Release();
  return fd < 0 ? 0 : ::close(fd);
}

void FileDescriptor::Reset(int fd) {
  if (fd_ >= 0) {
    // The errno of a failure reported just before is kept for its report.
    const int saved = errno;
    ::close(fd_);
    errno = saved;
  }
  fd_ = fd;
}
