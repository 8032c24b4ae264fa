// The text-line reader. A line ends at a carriage return, and a line feed
// right after it is skipped; a line feed alone is data (a reader made with
// LineEnds::kCarriageReturnOrLineFeed ends a line at a lone line feed too,
// and one made with LineEnds::kLog does so when the first line of the log
// ends in a line feed).
// A byte 26 or the physical end ends the file. A line longer than the
// caller's limit (255 bytes unless said otherwise) is cut and the rest of it
// skipped. Reading goes through one large buffer; nothing is allocated per
// line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class LineReader {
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

  explicit LineReader(Bytes bytes, LineEnds ends = LineEnds::kCarriageReturn);
  // Opens the file `path`; a failure is a run-time error.
  explicit LineReader(const std::string& path, LineEnds ends = LineEnds::kCarriageReturn);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, at most `max` bytes (at most 4096). Reading past the end
  // gives empty lines. The view stays valid until the next call.
  std::string_view Next(std::size_t max = kLineMax);
  // True once no line is left (the physical end or a byte 26 comes next).
  bool AtEnd() const { return at_end_; }
  // Reads n lines without looking at them.
  void Skip(std::int64_t n);
  // Goes back to the first line (the file stays open).
  void Rewind();
  // The open file (-1 for bytes in memory), for questions about it such as
  // whether it is still the file it was.
  int descriptor() const { return fd_; }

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
  const char* buffer_ = nullptr;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  const char* eof_mark_ = nullptr;  // the first byte 26 in the buffer, or end_
  bool eof_ = true;     // nothing more comes from the file
  bool at_end_ = true;  // no line is left
  char held_[kHeldMax];
  std::size_t held_size_ = 0;
};
