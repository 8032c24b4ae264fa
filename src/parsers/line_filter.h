// The quick filter ahead of a host family's rules. Every rule of a family,
// those of its parser and those of its post count, compares some literal at
// a fixed position of the line, so a line can match a rule only when it
// holds that literal's first byte there. The family lists those positions
// and literals in a table next to its rules; a line holding none of the
// bytes matches no rule and is passed over without trying them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// One row of a family's filter: a rule compares `literal` at `position`.
struct FilterRow {
  std::size_t position;  // from 1
  std::string_view literal;
};

class LineFilter {
 public:
  static constexpr std::size_t kMaxPositions = 8;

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
  // A filter that passes every line over to the rules: a family with a rule
  // that looks at no fixed position has none.
  static constexpr LineFilter EveryLine() {
    LineFilter every({});
    every.every_line_ = true;
    return every;
  }

  // True when the line may match a rule of the family. Whether a line
  // reaches a position, and what byte stands there, are line noise to the
  // processor's branch guessing: both are worked out without branches (a
  // position past the line reads its first byte, or a zero for an empty
  // line, and counts for nothing).
  bool Accepts(std::string_view line) const {
    if (every_line_) return true;
    static constexpr unsigned char kNoByte = 0;
    const std::size_t size = line.size();
    const auto* bytes =
        size != 0 ? reinterpret_cast<const unsigned char*>(line.data()) : &kNoByte;
    unsigned hits = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t p = positions_[i];
      const unsigned inside = p <= size;
      const unsigned char b = bytes[(p - 1) * inside];
      hits |= bytes_at_[b] & (inside << i);
    }
    return hits != 0;
  }

 private:
  constexpr void Add(const FilterRow& row) {
    if (row.position < 1 || row.literal.empty()) throw "a row needs a position and a literal";
    std::size_t i = 0;
    while (i < count_ && positions_[i] != row.position) ++i;
    if (i == count_) {
      if (count_ == kMaxPositions) throw "too many positions for one filter";
      positions_[count_++] = row.position;
    }
    bytes_at_[static_cast<unsigned char>(row.literal[0])] |= static_cast<std::uint8_t>(1u << i);
  }

  // Bit i of bytes_at_[b]: the byte b is a literal's first byte at positions_[i].
  std::array<std::uint8_t, 256> bytes_at_{};
  std::array<std::size_t, kMaxPositions> positions_{};
  std::size_t count_ = 0;
  bool every_line_ = false;
};
