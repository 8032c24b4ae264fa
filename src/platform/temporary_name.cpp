/*
 * Moves a name between owners by emptying the giver, whose Remove() then does nothing.
 */
#include "platform/temporary_name.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

TemporaryName& TemporaryName::operator=(TemporaryName&& other) noexcept {
  if (this != &other) {
    // The file held so far must go first, since the next line overwrites its name.
    Remove();
    name_ = other.Keep();
  }
  return *this;
}

std::string TemporaryName::Keep() { return std::exchange(name_, {}); }

void TemporaryName::Remove() {
  if (name_.empty()) return;
  const int saved = errno;
  ::unlink(name_.c_str());
  errno = saved;
  name_.clear();
}
