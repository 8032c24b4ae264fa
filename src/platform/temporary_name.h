// A file that this run made under a name of its own for a while (the copy
// handed to the user's editor or viewer, a new file under a hidden name
// until it is renamed over the old one): the name is removed again when
// its owner ends, on every way out (a run-time error included), unless the
// file is kept first. So no path forgets the removal, and none removes a
// file that must stay.
#pragma once

#include <string>

class TemporaryName {
 public:
  TemporaryName() = default;
  // Takes the file of the name `name` over; an empty name holds nothing.
  explicit TemporaryName(std::string name) : name_(std::move(name)) {}
  TemporaryName(TemporaryName&& other) noexcept : name_(other.Keep()) {}
  TemporaryName& operator=(TemporaryName&& other) noexcept;
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() { Remove(); }

  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }

  // The file stays (it holds what must not be lost, or it was renamed): its
  // name is handed out and no longer removed.
  std::string Keep();
  // Removes the file now; one that is gone already, or cannot be removed,
  // is passed over (errno is kept for the failure being reported).
  void Remove();

 private:
  std::string name_;
};
