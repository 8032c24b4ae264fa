// The quick filter ahead of a host family's rules. Every rule of a family,
// those of its parser and those of its post count, compares some literal at
// a fixed position of the line, so a line can match a rule only when it
// holds that literal there. The family names each rule's literal and
// position once, as a FilterRow next to its rules, and builds both its rule
// predicates (Holds) and its filters from those rows. The filter looks at a literal's first two
// bytes at the start of a line and at its first byte further in; a line
// holding none of them matches no rule and is passed over without trying
// them. The filter is a LineSieve of those literals, which the line reader
// applies while it looks for the line ends.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/bytes.h"
#include "platform/line_sieve.h"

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
  // Rows at the same position share it; more positions than a LineSieve
  // holds (LineSieve::kMaxPositions) do not compile.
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
    LineFilter every({});
    every.sieve_ = LineSieve::EveryLine();
    return every;
  }

  // True when the line may match a rule of the family.
  bool Accepts(std::string_view line) const { return sieve_.Accepts(line); }
  // The lines Accepts lets through, for LineReader::ForEachSiftedLine.
  const LineSieve& sieve() const { return sieve_; }

 private:
  constexpr void Add(const FilterRow& row) {
    if (row.position < 1 || row.literal.empty()) throw "a row needs a position and a literal";
    sieve_.Add(row.position, row.literal);
  }

  LineSieve sieve_;
};
