// Holds LineReader against ReferenceLineReader: both read the same bytes
// (from memory, or from a file through a chosen buffer, read ahead or not,
// with the AVX2 or the SSE2 scanner) under the same calls, and every line and every AtEnd() must
// agree. Shared by the differential test and the line-reader fuzz target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"

struct ReaderCall {
  // kRewind: back to the first line (Seek(0)). kEach: that many lines
  // through ForEachLine with a filter that lets every line through (the
  // reference: as many Next() calls, up to the end). kSift: ForEachLine
  // with one of the comparison's filters, up to the first line it hands
  // over at or after line `arg` of the call (the reference: Next() up to
  // that line, keeping the lines the filter accepts, each with its number).
  enum Kind { kNext, kSkip, kRewind, kEach, kSift } kind = kNext;
  std::int64_t arg = 0;  // the max of Next, the count of Skip or of kEach, kSift's last line
  int filter = 0;        // kSift: which of kComparisonFilters
};

// The filters a kSift call chooses from: one that tests two bytes at the
// start of the line and single bytes further in, one that tests single
// bytes further in, one that tests the start of the line only, one that
// tests one byte further in only, and one that lets every line through.
inline constexpr int kComparisonFilters = 5;

// How the product reader is made.
struct ReaderSetup {
  bool from_file = false;                             // else from memory
  std::size_t buffer_size = LineReader::kBufferSize;  // for a file
  bool avx2 = true;
  bool read_ahead = false;  // a file: every walk reads it ahead on a thread, however small
};

// The reference's lines for some bytes, one line-end mode and a list of
// calls followed by reading to the end, worked out once for memory and once
// for the file (each on the first check that reads from there); then any
// number of product setups are checked against them.
class ReaderComparison {
 public:
  // `file_path` names a file that holds `bytes` (the caller writes it).
  ReaderComparison(std::string_view bytes, LineReader::LineEnds ends, std::vector<ReaderCall> calls,
                   std::string file_path);
  // "" when the product made with `setup` agrees throughout, else a
  // description of the first difference.
  std::string Check(const ReaderSetup& setup) const;

  // What one call gives: the line of a Next, and AtEnd() after the call.
  struct Outcome {
    std::string line;
    bool at_end = false;
    bool operator==(const Outcome&) const = default;
  };

 private:
  std::string_view bytes_;
  LineReader::LineEnds ends_;
  std::vector<ReaderCall> calls_;
  std::string file_path_;
  const std::vector<Outcome>& Expected(bool from_file) const;

  // The calls, then reading on to the end and past it.
  mutable std::optional<std::vector<Outcome>> from_memory_;
  mutable std::optional<std::vector<Outcome>> from_file_;
};

// Writes `bytes` to `path` (replacing the file).
void WriteBytes(const std::string& path, std::string_view bytes);

// The bytes with the control bytes shown as \r, \n, \x1a..., cut to a length
// a test failure can show.
std::string Shown(std::string_view bytes);
