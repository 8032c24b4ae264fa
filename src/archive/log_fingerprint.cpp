/*
 * Reads a log from its first byte to its last through one descriptor and returns its length and
 * digest. Each failed check on the way leaves by exception, so a partial fingerprint is not
 * returned.
 */
#include "archive/log_fingerprint.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/stream_digest.h"

namespace {

constexpr std::size_t kPiece = 256 * 1024;

}  // namespace

LogFingerprint FingerprintOf(const std::string& path) {
  // Opened without waiting: a FIFO is refused, never read from.
  const FileDescriptor log(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  ThrowIf(!log.is_open(), path);
  CheckRegularFile(log.get(), path).ThrowIfFailed();
  StreamDigest digest;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
  for (;;) {
    const ssize_t got = ::read(log.get(), buffer.get(), kPiece);
    if (got < 0 && errno == EINTR) continue;
    ThrowIf(got < 0, path);
    if (got == 0) break;
    digest.Add(buffer.get(), static_cast<std::size_t>(got));
  }
  // Sixteen digits and the closing NUL; zero padding keeps the width fixed, so a digest value of
  // 255 becomes "00000000000000ff".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.Value()));
  return LogFingerprint{.size = static_cast<std::int64_t>(digest.length()), .digest = hex};
}
