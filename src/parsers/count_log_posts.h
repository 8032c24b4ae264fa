// The post-count pre-pass: counts the posts of the log for the user and
// settles the final HostType ("KTC", "mmKS", "mmKN", "mmUS", "mmUN").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "parsers/host_code.h"

class LineReader;
struct PostCount;

// The recogniser of each host family, keyed by the code the menu sets.
struct PostRecogniser {
  HostSet hosts;
  void (*count_line)(std::string_view line, PostCount& count);
  bool is_default = false;
};
std::span<const PostRecogniser> PostRecognisers();

// Returns the post total (signed 16-bit: two families also subtract).
std::int16_t CountLogPosts(LineReader& log, HostCode& host_type);
