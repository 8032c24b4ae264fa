// Matching the lines of two texts: which lines of the new text are lines of
// the old one, in their order. Taking back what the user's editor left uses
// it to keep the bytes of every line the user did not change.
//
// The match is a longest common subsequence found by Myers' O((N+M)D)
// method in linear space, after the common first and last lines are taken
// and the lines that occur on one side only are set aside (they can match
// nothing). Its cost grows with the edit, not with the text. Where a part of
// the texts would cost too much (a text rearranged throughout), that part is
// matched at the lines that occur exactly once on both sides, in their
// longest increasing order, and the parts between those lines are matched
// again the same way. All the work is bounded, so the match of any two
// texts ends in bounded time; beyond the bound the parts not yet matched
// stay unmatched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct LineDiffLimits {
  // Steps of the whole match (one diagonal looked at, one pair of lines
  // compared, one line counted); at most some hundreds of milliseconds.
  std::uint64_t work = std::uint64_t{1} << 28;
  // Steps one part may take before it is matched at its unique lines
  // instead: this many per line of the part, and at least kPartFloor.
  std::uint64_t per_line = 8;
  static constexpr std::uint64_t kPartFloor = 1 << 16;
};

// For every line of `b`, the index of the line of `a` it is matched with, or
// -1. Lines are given as numbers (at least 0); equal numbers are equal lines.
// The matched pairs are equal lines and in order in both texts.
std::vector<std::ptrdiff_t> MatchLines(std::span<const int> a, std::span<const int> b,
                                       const LineDiffLimits& limits = {});
