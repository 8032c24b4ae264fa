#include "export/export_output.h"

#include "platform/runtime_error.h"
#include "platform/write_all.h"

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

// A piece as large as the buffer goes out as it stands, after what the
// buffer holds, instead of being copied into it.
void FdOutput::Write(std::string_view bytes) {
  if (bytes.size() >= kBufferSize) {
    Flush();
    WriteOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void FdOutput::Flush() {
  const std::string_view held = buffer_;
  try {
    WriteOut(held);
  } catch (const RuntimeError&) {
    buffer_.clear();  // the bytes are lost either way; do not try them twice
    throw;
  }
  buffer_.clear();
}

void FdOutput::WriteOut(std::string_view bytes) { WriteAll(fd_, bytes, place_).ThrowIfFailed(); }
