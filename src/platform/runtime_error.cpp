/*
 * Makes run-time errors from errno and formats their line; an errno of 0 or 256, for example,
 * becomes 5.
 */
#include "platform/runtime_error.h"

#include <cerrno>

RuntimeError RuntimeError::FromErrno(const std::string& place) {
  int code = errno;
  if (code <= 0 || code > 255) code = 5;  // EIO: an exit code must stay within 1..255
  return RuntimeError(code, place);
}

std::string RuntimeError::MakeLine(int code, const std::string& place) {
  return "Runtime error " + std::to_string(code) + " at " + place + ".";
}
