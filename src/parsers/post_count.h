// The post count of a host run: a listener fed every line of the log, to its
// end, by the same read that feeds the parser. It counts the posts for the
// user with a small recogniser of the host family (each family's recogniser
// stands beside its parser) and settles the final HostType on the way: "KT"
// becomes "KTC" for a KTCBBS log, "mmK" and "mmU" become "mmKS"/"mmKN" and
// "mmUS"/"mmUN" by their note format. The family is fixed by the code on
// entry: the count's own change of it does not change the recogniser.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_code.h"

class PostCount {
 public:
  explicit PostCount(HostCode& host_type) : host_type_(host_type) {}

  // The base recognises nothing: a count without a family counts no post.
  void Feed(std::string_view /*line*/) {}
  // The total once the last line was fed (signed 16-bit: two families also
  // subtract, so it may wrap or end below zero).
  std::int16_t Finish() const { return total_; }

 protected:
  void Add(int delta) { total_ = static_cast<std::int16_t>(total_ + delta); }

  HostCode& host_type_;
  std::int16_t total_ = 0;
};
