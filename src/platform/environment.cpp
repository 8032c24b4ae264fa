/*
 * Answers lookups in a list of "NAME=value" strings by scanning from the front, so the first match
 * wins and an unset name looks the same as an empty value.
 */
#include "platform/environment.h"

#include "platform/bytes.h"

extern char** environ;

Environment Environment::FromProcess() {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return Environment(std::move(entries));
}

namespace {

std::string_view NameOf(std::string_view entry) { return bytes::Before(entry, '='); }

}  // namespace

std::string Environment::Get(std::string_view name) const {
  for (const std::string& e : entries_) {
    // An entry no longer than the name has no "=" after it; substr would start past its end and
    // throw.
    if (NameOf(e) == name && e.size() > name.size()) return e.substr(name.size() + 1);
  }
  return {};
}

std::string Environment::GetAnyCase(std::string_view name) const {
  std::string wanted = bytes::UpperAscii(name);
  for (const std::string& e : entries_) {
    std::string_view n = NameOf(e);
    if (n.size() < e.size() && bytes::UpperAscii(n) == wanted) return e.substr(n.size() + 1);
  }
  return {};
}
