// A quick test of a line by a few of its bytes: the line passes when it
// holds, at one of a few positions, one of the bytes listed for that
// position. A host family's quick filter is one (parsers/line_filter.h).
// LineReader::ForEachSiftedLine applies it while it looks for the line
// ends, so that a line that does not pass costs little more than its line
// end; each position has a table of 256 bytes for that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class LineSieve {
 public:
  static constexpr std::size_t kMaxPositions = 8;

  // Lets no line through until bytes are added.
  constexpr LineSieve() = default;
  // Lets every line through.
  static constexpr LineSieve EveryLine() {
    LineSieve every;
    every.every_line_ = true;
    return every;
  }

  // Lets through the lines that hold `byte` at `position` (from 1). More
  // than kMaxPositions positions do not compile.
  constexpr void Add(std::size_t position, unsigned char byte) {
    if (position < 1) throw "a position counts from 1";
    std::size_t i = 0;
    while (i < count_ && positions_[i] != position) ++i;
    if (i == count_) {
      if (count_ == kMaxPositions) throw "too many positions for one sieve";
      positions_[count_++] = position;
    }
    tables_[i][byte] = 1;
  }

  // True when the line passes. Whether a line reaches a position, and what
  // byte stands there, are line noise to the processor's branch guessing:
  // both are worked out without branches (a position past the line reads
  // its first byte, or a zero for an empty line, and counts for nothing).
  bool Accepts(std::string_view line) const {
    if (every_line_) return true;
    static constexpr unsigned char kNoByte = 0;
    const std::size_t size = line.size();
    const auto* bytes = size != 0 ? reinterpret_cast<const unsigned char*>(line.data()) : &kNoByte;
    unsigned hits = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t p = positions_[i];
      const unsigned inside = p <= size;
      hits |= tables_[i][bytes[(p - 1) * inside]] & inside;
    }
    return hits != 0;
  }

  bool every_line() const { return every_line_; }
  std::size_t position_count() const { return count_; }
  // The position with index i (from 1), and its table: 1 for each byte
  // listed there, 0 for the others.
  std::size_t position(std::size_t i) const { return positions_[i]; }
  const std::array<std::uint8_t, 256>& table(std::size_t i) const { return tables_[i]; }

 private:
  std::array<std::array<std::uint8_t, 256>, kMaxPositions> tables_{};
  std::array<std::size_t, kMaxPositions> positions_{};
  std::size_t count_ = 0;
  bool every_line_ = false;
};
