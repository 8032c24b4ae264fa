#include "export/export_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/runtime_error.h"

FdOutput::FdOutput(int fd, std::string place) : fd_(fd), place_(std::move(place)) {
  buffer_.reserve(kBufferSize);
}

FdOutput::~FdOutput() {
  try {
    Flush();
  } catch (const RuntimeError&) {
    // the caller flushes and reports; at the end nothing more can be done
  }
}

void FdOutput::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void FdOutput::Flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    ssize_t put = ::write(fd_, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      buffer_.clear();  // the bytes are lost either way; do not try them twice
      throw RuntimeError::FromErrno(place_);
    }
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  buffer_.clear();
}
