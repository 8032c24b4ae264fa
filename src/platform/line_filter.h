// The quick filter ahead of a host family's rules. Every rule of a family,
// those of its parser and those of its post count, compares some literal at
// a fixed position of the line, so a line can match a rule only when it
// holds that literal there. The family names each rule's literal and
// position once, as a FilterRow next to its rules, and builds both its rule
// predicates (Holds) and its filters from those rows.
//
// The filter tests a line by a few of its bytes: the line passes when it
// holds, at one of a few positions, the first byte of one of the literals
// listed for that position; at the start of the line, the first two bytes.
// A line holding none of them matches no rule and is passed over without
// trying them. LineReader::ForEachLine applies the filter while it
// looks for the line ends, so that a line that does not pass costs little
// more than its line end. Quoted and indented lines begin with the same few
// bytes as the host's own lines (">", "[", a blank), so one byte tells them
// apart only at the start of a line; further in, a literal's first byte is
// rare enough.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/bytes.h"

// One row of a family's filter: a rule compares `literal` at `position`.
struct FilterRow {
  std::size_t position;  // from 1
  std::string_view literal;
};

// True when the line holds the row's literal at its position: the
// comparison of the rule the row stands for.
inline bool Holds(std::string_view line, const FilterRow& row) {
  return bytes::Is(line, row.position, row.literal);
}

class LineFilter {
 public:
  static constexpr std::size_t kMaxPositions = 8;

  // Lets no line through.
  constexpr LineFilter() = default;
  // Rows at the same position share it; more than kMaxPositions positions
  // do not compile.
  constexpr LineFilter(std::initializer_list<FilterRow> rows) {
    for (const FilterRow& row : rows) Add(row);
  }
  // The rows of `base` and these (a parser's rules beside its post count's).
  constexpr LineFilter(const LineFilter& base, std::initializer_list<FilterRow> rows)
      : LineFilter(base) {
    for (const FilterRow& row : rows) Add(row);
  }
  // The same with the rows of a family's table of them.
  constexpr LineFilter(const LineFilter& base, std::span<const FilterRow> rows)
      : LineFilter(base) {
    for (const FilterRow& row : rows) Add(row);
  }
  // A filter that passes every line over to the rules: a family with a rule
  // that looks at no fixed position has none.
  static constexpr LineFilter EveryLine() {
    LineFilter every;
    every.every_line_ = true;
    return every;
  }

  // True when the line may match a rule of the family. Whether a line
  // reaches a position, and what bytes stand there, are line noise to the
  // processor's branch guessing: they are worked out without branches. A
  // position past the line reads its first byte, or a zero for an empty
  // line, and counts for nothing; a line of one byte passes at the start
  // only by a literal of one byte. The line reader's test, which reads on
  // into the line end, lets through every line that passes here.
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

  // The tables, for the line reader's scanner.
  bool every_line() const { return every_line_; }
  std::size_t position_count() const { return count_; }
  // True when position 1 is one of the positions: it is then the first
  // (index 0), and its second table counts.
  constexpr bool lead_pair() const { return count_ != 0 && positions_[0] == 1; }
  // The position with index i and its table: nonzero for a byte that a
  // literal there begins with. At position 1, the bits of the literals that
  // begin with the byte; second() holds the bits of those that go on with a
  // byte after it, and the line passes there when the bits of its two bytes
  // meet.
  std::size_t position(std::size_t i) const { return positions_[i]; }
  const std::array<std::uint8_t, 256>& first(std::size_t i) const { return first_[i]; }
  const std::array<std::uint8_t, 256>& second() const { return second_; }
  // The bits at position 1 of the literals of one byte, which need no
  // second byte.
  std::uint8_t single() const { return single_; }

 private:
  // Lets through the lines that hold, at the row's position, the first
  // byte of its literal, and at position 1 its first two bytes (its byte,
  // for a literal of one byte).
  constexpr void Add(const FilterRow& row) {
    if (row.position < 1 || row.literal.empty()) throw "a row needs a position and a literal";
    const auto first = static_cast<unsigned char>(row.literal[0]);
    const std::size_t i = PositionIndex(row.position);
    if (i != 0 || !lead_pair()) {
      first_[i][first] = 1;
      return;
    }
    // At the start of the line: literals that begin with the same byte
    // share a bit, as do all literals after the eighth first byte. A shared
    // bit lets through a few lines more, never fewer.
    if (first_[0][first] == 0) first_[0][first] = static_cast<std::uint8_t>(1u << lead_bytes_++ % 8);
    const std::uint8_t bit = first_[0][first];
    if (row.literal.size() == 1) {
      for (std::uint8_t& second : second_) second |= bit;
      single_ |= bit;
    } else {
      second_[static_cast<unsigned char>(row.literal[1])] |= bit;
    }
  }

  // The index of `position`, added if new; position 1 always takes index 0.
  constexpr std::size_t PositionIndex(std::size_t position) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (positions_[i] == position) return i;
    }
    if (count_ == kMaxPositions) throw "too many positions for one filter";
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
  std::uint8_t single_ = 0;  // the bits of the literals of one byte at position 1
  unsigned lead_bytes_ = 0;  // first bytes met at position 1
  std::array<std::size_t, kMaxPositions> positions_{};
  std::size_t count_ = 0;
  bool every_line_ = false;
};
