// The line reader as it was before its line ends were found by vector
// compares: one memchr per line. Kept as test code only, as the reference the
// differential test and the line-reader fuzz target hold the product's
// LineReader against; nothing in the program uses it. Its results are the
// ones LineReader must give, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ReferenceLineReader {
 public:
  static constexpr std::size_t kLineMax = 255;
  static constexpr std::size_t kBufferSize = 256 * 1024;

  // Bytes held in memory to read lines from (they must outlive the reader).
  struct Bytes {
    std::string_view data;
  };

  // What ends a line. Logs, work files and the UpText end lines with a
  // carriage return, and a lone line feed in them is data. A file that users
  // write by hand (orben.cfg) may come from an editor of this system, which
  // ends lines with a line feed alone: such a reader takes either. A log that
  // was converted to this system's line ends is told by its first line: when
  // the first carriage return or line feed of the file is a line feed, the
  // log is read like a hand-written file, otherwise with carriage returns.
  enum class LineEnds { kCarriageReturn, kCarriageReturnOrLineFeed, kLog };

  explicit ReferenceLineReader(Bytes bytes, LineEnds ends = LineEnds::kCarriageReturn);
  // Opens the file `path`; a failure is a run-time error.
  explicit ReferenceLineReader(const std::string& path, LineEnds ends = LineEnds::kCarriageReturn);
  ~ReferenceLineReader();
  ReferenceLineReader(const ReferenceLineReader&) = delete;
  ReferenceLineReader& operator=(const ReferenceLineReader&) = delete;

  // The next line, at most `max` bytes (at most 4096). Reading past the end
  // gives empty lines. The view stays valid until the next call.
  std::string_view Next(std::size_t max = kLineMax);
  // True once no line is left (the physical end or a byte 26 comes next).
  bool AtEnd() const { return at_end_; }
  // Reads n lines without looking at them.
  void Skip(std::int64_t n);
  // Goes back to the first line (the file stays open).
  void Rewind();

 private:
  static constexpr std::size_t kHeldMax = 4096;

  void Fill();
  void FindEndOfFile();
  // The first byte that ends a line in [from, to), or `to` when none does.
  // A log's first line end settles how its lines end.
  const char* FindLineEnd(const char* from, const char* to);
  void Hold(std::string_view part, std::size_t max);
  void SettleAfterLineEnd(std::string_view& line, bool& held, bool ended_by_cr);
  bool AtPhysicalOrMarkedEnd() const { return pos_ == end_ || pos_ == eof_mark_; }

  LineEnds ends_ = LineEnds::kCarriageReturn;  // kLog until the first line end
  int fd_ = -1;
  std::string place_;
  std::unique_ptr<char[]> storage_;
  std::size_t buffer_size_ = kBufferSize;  // of storage_, for a file
  const char* buffer_ = nullptr;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  const char* eof_mark_ = nullptr;  // the first byte 26 in the buffer, or end_
  bool eof_ = true;     // nothing more comes from the file
  bool at_end_ = true;  // no line is left
  char held_[kHeldMax];
  std::size_t held_size_ = 0;
};
