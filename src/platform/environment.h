// The process environment as an object, so that tests can hand in their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}
  // The environment of this process.
  static Environment FromProcess();

  // The value of `name` (exact case); empty when unset.
  std::string Get(std::string_view name) const;
  // The value of the first variable whose name equals `name` without regard
  // to ASCII case; empty when unset.
  std::string GetAnyCase(std::string_view name) const;

 private:
  std::vector<std::string> entries_;  // "NAME=value"
};
