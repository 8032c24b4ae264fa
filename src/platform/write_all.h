// Writing every byte of a piece of memory: the one loop that every writer of
// the program goes through (the text files, the consoles, the export, the
// new files made whole before they get their name, the UpText append). A
// write that a signal cut short before it put anything (EINTR) is made
// again, one that put only part of the bytes is continued with the rest,
// and one that puts nothing at all is a failure (EIO) rather than a loop
// without end.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <concepts>
#include <cstddef>
#include <string_view>

#include "platform/runtime_error.h"

// A call that writes like write(2): it puts up to `size` bytes from `data`
// and returns how many, or -1 with errno. `done` is how many bytes of the
// whole went before it, so that a write at an offset (pwrite(2)) knows
// where it stands. The append and the replacement hand in their own calls
// here (AppendCalls, FileCalls), so that a test can make them fail.
template <typename Put>
concept WriteCall = requires(Put put, const char* data, std::size_t size, std::size_t done) {
  { put(data, size, done) } -> std::convertible_to<ssize_t>;
};

// Writes all of `bytes` with `put`: done, or the failure at `place` (the
// errno of the call that failed; what went before it stays written).
template <WriteCall Put>
OsResult WriteAllWith(Put&& put, std::string_view bytes, std::string_view place) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put_now = put(bytes.data() + done, bytes.size() - done, done);
    if (put_now < 0 && errno == EINTR) continue;
    if (put_now < 0) return OsResult::FromErrno(place);
    if (put_now == 0) return {.error = EIO, .place = std::string(place)};
    done += static_cast<std::size_t>(put_now);
  }
  return {};
}

// Writes all of `bytes` to `fd` where it stands (write(2)).
OsResult WriteAll(int fd, std::string_view bytes, std::string_view place);
// Writes all of `bytes` to `fd` from offset `at` on (pwrite(2)).
OsResult WriteAllAt(int fd, std::string_view bytes, off_t at, std::string_view place);
