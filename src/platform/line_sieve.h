// A quick test of a line by a few of its bytes: the line passes when it
// holds, at one of a few positions, the first byte of one of the texts
// listed for that position; at the start of the line, the first two bytes.
// A host family's quick filter is one (parsers/line_filter.h).
// LineReader::ForEachSiftedLine applies it while it looks for the line
// ends, so that a line that does not pass costs little more than its line
// end. Quoted and indented lines begin with the same few bytes as the
// host's own lines (">", "[", a blank), so one byte tells them apart only
// at the start of a line; further in, a text's first byte is rare enough.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class LineSieve {
 public:
  static constexpr std::size_t kMaxPositions = 8;

  // Lets no line through until texts are added.
  constexpr LineSieve() = default;
  // Lets every line through.
  static constexpr LineSieve EveryLine() {
    LineSieve every;
    every.every_line_ = true;
    return every;
  }

  // Lets through the lines that hold, at `position` (from 1), the first
  // byte of `text`, and at position 1 its first two bytes (its byte, for a
  // text of one byte). More than kMaxPositions positions do not compile.
  constexpr void Add(std::size_t position, std::string_view text) {
    if (position < 1 || text.empty()) throw "a text needs a position and a byte";
    const auto first = static_cast<unsigned char>(text[0]);
    const std::size_t i = PositionIndex(position);
    if (i != 0 || !lead_pair()) {
      first_[i][first] = 1;
      return;
    }
    // At the start of the line: texts that begin with the same byte share a
    // bit, as do all texts after the eighth first byte. A shared bit lets
    // through a few lines more, never fewer.
    if (first_[0][first] == 0) first_[0][first] = static_cast<std::uint8_t>(1u << lead_bytes_++ % 8);
    const std::uint8_t bit = first_[0][first];
    if (text.size() == 1) {
      for (std::uint8_t& second : second_) second |= bit;
      single_ |= bit;
    } else {
      second_[static_cast<unsigned char>(text[1])] |= bit;
    }
  }

  // True when the line passes. Whether a line reaches a position, and what
  // bytes stand there, are line noise to the processor's branch guessing:
  // they are worked out without branches. A position past the line reads
  // its first byte, or a zero for an empty line, and counts for nothing; a
  // line of one byte passes at the start only by a text of one byte. The
  // line reader's test, which reads on into the line end, lets through
  // every line that passes here.
  bool Accepts(std::string_view line) const {
    if (every_line_) return true;
    static constexpr unsigned char kNoByte = 0;
    const std::size_t size = line.size();
    const auto* bytes = size != 0 ? reinterpret_cast<const unsigned char*>(line.data()) : &kNoByte;
    unsigned hits = 0;
    std::size_t i = 0;
    if (lead_pair()) {
      const unsigned second = size > 1 ? second_[bytes[1]] : single_;
      hits = first_[0][bytes[0]] & second & (0u - (size != 0));
      i = 1;
    }
    for (; i < count_; ++i) {
      const std::size_t p = positions_[i];
      const unsigned inside = p <= size;
      hits |= first_[i][bytes[(p - 1) * inside]] & (0u - inside);
    }
    return hits != 0;
  }

  bool every_line() const { return every_line_; }
  std::size_t position_count() const { return count_; }
  // True when position 1 is one of the positions: it is then the first
  // (index 0), and its second table counts.
  constexpr bool lead_pair() const { return count_ != 0 && positions_[0] == 1; }
  // The position with index i and its table: nonzero for a byte that a
  // text there begins with. At position 1, the bits of the texts that begin
  // with the byte; second() holds the bits of those that go on with a byte
  // after it, and the line passes there when the bits of its two bytes meet.
  std::size_t position(std::size_t i) const { return positions_[i]; }
  const std::array<std::uint8_t, 256>& first(std::size_t i) const { return first_[i]; }
  const std::array<std::uint8_t, 256>& second() const { return second_; }
  // The bits at position 1 of the texts of one byte, which need no second
  // byte.
  std::uint8_t single() const { return single_; }

 private:
  // The index of `position`, added if new; position 1 always takes index 0.
  constexpr std::size_t PositionIndex(std::size_t position) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (positions_[i] == position) return i;
    }
    if (count_ == kMaxPositions) throw "too many positions for one sieve";
    std::size_t i = count_++;
    if (position == 1) {
      for (; i != 0; --i) {
        positions_[i] = positions_[i - 1];
        first_[i] = first_[i - 1];
      }
      first_[0] = {};
    }
    positions_[i] = position;
    return i;
  }

  std::array<std::array<std::uint8_t, 256>, kMaxPositions> first_{};
  std::array<std::uint8_t, 256> second_{};
  std::uint8_t single_ = 0;  // the bits of the texts of one byte at position 1
  unsigned lead_bytes_ = 0;  // first bytes met at position 1
  std::array<std::size_t, kMaxPositions> positions_{};
  std::size_t count_ = 0;
  bool every_line_ = false;
};
