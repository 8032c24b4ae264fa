/*
 * Turns errno into one error number, by the same rule for errors thrown and for results handed
 * back.
 */
#include "platform/runtime_error.h"

#include <cerrno>

int ErrnoNumber() {
  const int number = errno;
  return number > 0 && number <= 255 ? number : EIO;
}

RuntimeError RuntimeError::FromErrno(const std::string& place) {
  return RuntimeError(ErrnoNumber(), place);
}

std::string RuntimeError::MakeLine(int code, const std::string& place) {
  return "Runtime error " + std::to_string(code) + " at " + place + ".";
}

OsResult OsResult::FromErrno(std::string_view place) {
  // Braces evaluate left to right, so errno is read before copying the place can allocate and
  // change it.
  return {.error = ErrnoNumber(), .place = std::string(place)};
}

void OsResult::ThrowIfFailed() const {
  if (!ok()) throw RuntimeError(error, place);
}
