// The line-end scanner behind LineReader. It looks at a run of bytes 64 at a
// time: vector compares against the carriage return and the line feed give
// one bit per byte, and the set bits of the line-end mask are the line ends.
// A carriage return always ends a line; in the either mode a line feed does
// too, unless it comes right after a carriage return (that pair is one line
// end). Two builds of the same loops exist: SSE2, which every x86-64
// processor has, and AVX2, chosen at run time where the processor has it
// (other processors get one plain build). The run of bytes is never read
// beyond its end.
//
// Sifting (`pick`) tests each line, as its line end is found, by the bytes
// at a LineFilter's positions after the line's start; only the lines that
// pass are written down, the others are counted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/line_filter.h"

namespace line_scan {

enum class Ends { kCarriageReturn, kCarriageReturnOrLineFeed };

// What counting found: `lines` line ends (at most the number asked for), the
// last of them at `last_end` (nullptr when none was found).
struct Counted {
  std::int64_t lines = 0;
  const char* last_end = nullptr;
};

// A line that sifting picked: [start, end) and the line ends before it.
struct Pick {
  const char* start;
  const char* end;
  std::int64_t lines_before;
};

// What sifting found: `count` picks and `lines` line ends, the last of them
// at `last_end` (nullptr when none was found).
struct Picked {
  std::size_t count = 0;
  std::int64_t lines = 0;
  const char* last_end = nullptr;
};

// One build of the loops. `from` is taken as the start of a line: a line
// feed at `from` is a line end of its own in the either mode.
struct Scanner {
  // Writes the places of the line ends in [from, to), in order, into `out`
  // and returns how many it wrote. It stops early, at a block of 64 bytes,
  // when another block might not fit into the `room` (at least 64) entries.
  std::size_t (*find)(const char* from, const char* to, Ends ends, const char** out,
                      std::size_t room);
  // Counts the line ends in [from, to) until the `n`th (n >= 1), where it stops.
  Counted (*count)(const char* from, const char* to, Ends ends, std::int64_t n);
  // Counts the line ends in [from, to) and writes into `out` the lines
  // ending there that pass the test of `filter` (not EveryLine) by the bytes
  // after their start: every line the filter accepts, and perhaps a few more
  // (a position past the end of a line is not told from the next line). A
  // line that begins in the run and ends after it is not counted. It stops
  // early, at a block of 64 bytes, when another block might not fit into
  // the `room` (at least 65) entries; the lines after its last line end are
  // left for the next call. The byte after each line end is read: it must
  // be readable (a line feed there is the rest of a CR LF).
  Picked (*pick)(const char* from, const char* to, Ends ends, const LineFilter& filter, Pick* out,
                 std::size_t room);
  const char* name;
};

// SSE2 (a plain build on processors other than x86).
const Scanner& BaselineScanner();
// The AVX2 build where the processor has AVX2, else the SSE2 build.
const Scanner& FastestScanner();

}  // namespace line_scan
