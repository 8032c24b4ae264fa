// The post-count pre-pass: counts the posts of the log for the user and
// settles the final HostType ("KTC", "mmKS", "mmKN", "mmUS", "mmUN").
#pragma once

#include <cstdint>

#include "platform/short_text.h"

class LineReader;

// Returns the post total (signed 16-bit: two families also subtract).
std::int16_t CountLogPosts(LineReader& log, ShortText<4>& host_type);
