// What tells a log already added from a new one: its size and the digest of
// its bytes (platform/stream_digest.h), taken in one read before anything
// else is done with it.
#pragma once

#include <cstdint>
#include <string>

struct LogFingerprint {
  std::int64_t size = 0;
  std::string digest;  // 16 hexadecimal digits
};

// Reads the log once. A log that cannot be read, or is no regular file, is
// the run-time error.
LogFingerprint FingerprintOf(const std::string& path);
