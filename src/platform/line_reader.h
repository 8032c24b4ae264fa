// The text-line reader. A line ends at a carriage return, and a line feed
// right after it is skipped; a line feed alone is data (a reader made with
// LineEnds::kCarriageReturnOrLineFeed ends a line at a lone line feed too,
// and one made with LineEnds::kLog does so when the first line of the log
// ends in a line feed).
// A byte 26 or the physical end ends the file. A line longer than the
// caller's limit (255 bytes unless said otherwise) is cut and the rest of it
// skipped. Reading goes through one large buffer; nothing is allocated per
// line. The line ends of the buffer are found with vector compares
// (platform/line_reader_scan.h) into a table: Next() takes the
// next line from it inline, Skip() counts through it, and only a line that
// crosses the end of the buffer goes the slow way, one search per line.
// ForEachLine() writes down only the lines that a LineFilter lets through,
// tested in the same pass as the line ends, and counts the others. While
// ForEachLine() or Skip() walks over a large file, the file is read ahead
// on threads of its own (platform/read_ahead.h).
// A reader can keep a digest of every byte it reads (KeepDigest), taken as
// each read fills the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/line_reader_scan.h"
#include "platform/line_filter.h"
#include "platform/read_ahead.h"
#include "platform/stream_digest.h"

// How a LineReader reads. The program keeps the defaults; tests and the fuzz
// target choose a small buffer, to meet the end of the buffer often, and the
// SSE2 scanner, to run the path of processors without AVX2; tests also read
// small files ahead.
struct LineReaderTuning {
  std::size_t buffer_size = 256 * 1024;  // bytes read from a file at a time (at least 1)
  bool avx2 = true;                      // the AVX2 scanner where the processor has it
  // A walk over the lines of a file (ForEachLine, Skip) that reaches the
  // end of the buffer with at least this much of the file left to read
  // reads it ahead on threads of its own (platform/read_ahead.h): a thread
  // pays only for a large file.
  std::uint64_t read_ahead_from = 4 << 20;
};

// The buffer for reading the open file `fd`: `wanted` bytes, or for a
// smaller file its size in whole pages (at least one).
std::size_t BufferFor(int fd, std::size_t wanted);

class LineReader {
 public:
  static constexpr std::size_t kLineMax = 255;
  static constexpr std::size_t kBufferSize = LineReaderTuning{}.buffer_size;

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

  explicit LineReader(Bytes bytes, LineEnds ends = LineEnds::kCarriageReturn,
                      LineReaderTuning tuning = {});
  // Opens the file `path`; a failure is a run-time error.
  explicit LineReader(const std::string& path, LineEnds ends = LineEnds::kCarriageReturn,
                      LineReaderTuning tuning = {});
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, at most `max` bytes (at most 4096). Reading past the end
  // gives empty lines. The view stays valid until the next call.
  std::string_view Next(std::size_t max = kLineMax) {
    if (next_found_ == found_count_) return NextUnfound(max);
    const char* start = pos_;
    const char* end = TakeFoundLine();
    const auto size = static_cast<std::size_t>(end - start);
    max = max < kHeldMax ? max : kHeldMax;
    return {start, size < max ? size : max};
  }
  // Hands the lines that `filter` accepts, each as Next(max) would give it
  // and with its number (the first line this call reads is line 1), to
  // take(line, number) until it returns false or no line is left; it stops
  // right after the line that returned false. The other lines are counted
  // as their line ends are found, each tested by no more than the bytes at
  // the filter's positions; a log's first line (which settles its line ends)
  // and a line that crosses the end of the buffer are read the slow way and
  // then tested.
  template <typename Take>
  void ForEachLine(const LineFilter& filter, Take&& take, std::size_t max = kLineMax) {
    max = max < kHeldMax ? max : kHeldMax;
    const WalkScope walk(*this);
    std::int64_t number = 0;
    auto offer = [&](std::string_view line) { return !filter.Accepts(line) || take(line, number); };
    if (filter.every_line()) {
      WalkEveryLine(
          [&](std::string_view line) {
            ++number;
            return offer(line);
          },
          max);
      return;
    }
    while (!AtEnd()) {
      ++number;
      if (next_found_ != found_count_) {  // lines found before this call
        if (!offer(Next(max))) return;
        continue;
      }
      const line_scan::Picked picked = PickLines(filter);
      if (picked.lines == 0) {  // the line crosses the end of the buffer
        if (!offer(ReadLineSlowly(max))) return;
        continue;
      }
      const std::int64_t first = number;
      for (std::size_t i = 0; i < picked.count; ++i) {
        const line_scan::Pick& pick = picks_[i];
        const auto size = static_cast<std::size_t>(pick.end - pick.start);
        const std::string_view line(pick.start, size < max ? size : max);
        number = first + pick.lines_before;
        if (!offer(line)) {
          MoveAfter(pick.end);
          return;
        }
      }
      number = first + picked.lines - 1;
      MoveAfter(picked.last_end);
    }
  }

  // True once no line is left (the physical end or a byte 26 comes next).
  // Between calls the buffer is never used up while the file goes on, so
  // this is exactly where the next line would begin.
  bool AtEnd() const { return pos_ == eof_mark_; }
  // Reads n lines without looking at them.
  void Skip(std::int64_t n);
  // Where the next line begins: its byte offset in the file (or in the
  // bytes in memory).
  std::uint64_t Offset() const;
  // Goes on from the line that begins at `offset`, which an Offset() of this
  // reader gave, or from the first line at 0 (the file stays open, and its
  // lines end as its first line settled). A reader that keeps a digest goes
  // back to the first line only, where the digest starts again.
  void Seek(std::uint64_t offset);
  // The open file (-1 for bytes in memory), for questions about it such as
  // whether it is still the file it was.
  int descriptor() const { return fd_.get(); }
  // From here on keeps a digest of every byte read from the file since its
  // first (bytes in memory: all of them), whether or not a line takes it;
  // a Seek(0) starts it again. Called right after the reader was made, while
  // the buffer still holds the file from its first byte.
  void KeepDigest();
  // The digest of what was read (KeepDigest first).
  const StreamDigest& digest() const { return *digest_; }

  // The scanner this reader uses ("AVX2" or "SSE2").
  const char* ScannerName() const;

 private:
  // ForEachLine with a filter that lets every line through: the lines found
  // ahead in the table are walked with the reader's place kept in
  // registers, so that a loop over a whole log costs no more per line than
  // the line itself.
  template <typename Take>
  void WalkEveryLine(Take&& take, std::size_t max) {
    while (!AtEnd()) {
      if (next_found_ == found_count_) {
        if (!take(NextUnfound(max))) return;
        continue;
      }
      const char* const* found = found_.get();
      std::uint32_t next = next_found_;
      const std::uint32_t count = found_count_;
      const char* start = pos_;
      bool more = true;
      while (more && next < count) {
        const char* end = found[next++];
        const auto size = static_cast<std::size_t>(end - start);
        const std::string_view line(start, size < max ? size : max);
        start = After(end);
        more = take(line);
      }
      next_found_ = next;
      pos_ = start;
      if (!more) return;
    }
  }

  static constexpr std::size_t kHeldMax = 4096;
  static constexpr std::uint32_t kFoundMax = 1024;
  static constexpr std::size_t kPickMax = 256;
  // Where a walk over the lines (ForEachLine, Skip) stands: the file is
  // read ahead when the walk reaches the end of the buffer with much of the
  // file left (LineReaderTuning::read_ahead_from), and no longer once the
  // walk is over.
  enum class WalkState { kNone, kStarting, kUnderWay };
  class WalkScope {
   public:
    explicit WalkScope(LineReader& reader) : reader_(reader) { reader.walk_ = WalkState::kStarting; }
    ~WalkScope() { reader_.EndWalk(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    LineReader& reader_;
  };

  // Takes the next line end from the table: the next line begins after it
  // (and after the line feed of a CR LF). Returns the line end. The table
  // never holds a line end whose next byte is unread, so end[1] is in the
  // buffer, nor one after which the buffer would be used up while the file
  // goes on.
  const char* TakeFoundLine() {
    const char* end = found_[next_found_++];
    MoveAfter(end);
    return end;
  }
  void MoveAfter(const char* end) { pos_ = After(end); }
  // Where the line after the line end `end` begins (past the line feed of a
  // CR LF).
  static const char* After(const char* end) {
    return end + 1 + ((end[0] == '\r') & (end[1] == '\n'));
  }
  std::string_view NextUnfound(std::size_t max);
  std::size_t ScanLength() const;
  bool FindLineEnds();
  bool CountLineEnds(std::int64_t& n);
  line_scan::Picked PickLines(const LineFilter& filter);
  std::string_view ReadLineSlowly(std::size_t max);
  void Fill();
  ReadAhead::Piece ReadPiece();
  void StartReadingAhead();
  void EndWalk();
  void FindEndOfFile();
  // The first byte that ends a line in [from, to), or `to` when none does.
  // A log's first line end settles how its lines end.
  const char* FindLineEnd(const char* from, const char* to);
  void Hold(std::string_view part, std::size_t max);
  void SettleAfterLineEnd(std::string_view& line, bool& held, bool ended_by_cr);
  void ForgetFoundLines() { next_found_ = found_count_ = 0; }

  LineEnds ends_ = LineEnds::kCarriageReturn;  // kLog until the first line end
  const line_scan::Scanner* scanner_;
  FileDescriptor fd_;
  std::string place_;
  std::size_t buffer_size_ = 0;
  std::uint64_t read_ahead_from_ = 0;
  std::unique_ptr<char[]> storage_;
  char* file_buffer_ = nullptr;  // inside storage_, at the start of a memory page
  const char* buffer_ = nullptr;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  const char* eof_mark_ = nullptr;  // the first byte 26 in the buffer, or end_
  bool eof_ = true;                 // nothing more comes from the file
  std::uint64_t bytes_read_ = 0;    // from the file, since its first byte
  std::optional<StreamDigest> digest_;  // of those bytes, once KeepDigest was called
  WalkState walk_ = WalkState::kNone;
  std::unique_ptr<ReadAhead> ahead_;  // made by the first walk that reads ahead
  // The line ends found ahead of pos_, in the buffer.
  std::uint32_t next_found_ = 0;
  std::uint32_t found_count_ = 0;
  // kFoundMax entries, allocated apart so that the sanitizers see an overrun.
  std::unique_ptr<const char*[]> found_;
  // The lines sifting picked (kPickMax entries, allocated on the first use).
  std::unique_ptr<line_scan::Pick[]> picks_;
  char held_[kHeldMax];
  std::size_t held_size_ = 0;
};
