/*
 * Adapts write(2) and pwrite(2) to the loop of WriteAllWith, which continues short writes.
 */
#include "platform/write_all.h"

#include <unistd.h>

OsResult WriteAll(int fd, std::string_view bytes, std::string_view place) {
  return WriteAllWith(
      [fd](const char* data, std::size_t size, std::size_t) { return ::write(fd, data, size); },
      bytes, place);
}

OsResult WriteAllAt(int fd, std::string_view bytes, off_t at, std::string_view place) {
  return WriteAllWith(
      [fd, at](const char* data, std::size_t size, std::size_t done) {
        // pwrite does not move the file offset: with `at` 100 and 30 bytes done, the rest goes to
        // 130.
        return ::pwrite(fd, data, size, at + static_cast<off_t>(done));
      },
      bytes, place);
}
