#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/files.h"
#include "platform/line_reader_scan.h"
#include "platform/runtime_error.h"

namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kPageSize = 4096;

const char* Find(const char* from, const char* to, char c) {
  const void* at = std::memchr(from, c, static_cast<std::size_t>(to - from));
  return at ? static_cast<const char*>(at) : to;
}

const line_scan::Scanner& ChooseScanner(const LineReaderTuning& tuning) {
  return tuning.avx2 ? line_scan::FastestScanner() : line_scan::BaselineScanner();
}

// What the scanner looks for once a log's line ends are settled.
line_scan::Ends ScanEnds(LineReader::LineEnds ends) {
  return ends == LineReader::LineEnds::kCarriageReturn ? line_scan::Ends::kCarriageReturn
                                                       : line_scan::Ends::kCarriageReturnOrLineFeed;
}

}  // namespace

// Every file opened takes a buffer of its own, and most are far smaller
// than the default.
std::size_t BufferFor(int fd, std::size_t wanted) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < 0) return wanted;
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t pages = std::max<std::size_t>((size + kPageSize - 1) / kPageSize, 1);
  return std::min(wanted, pages * kPageSize);
}

LineReader::LineReader(Bytes bytes, LineEnds ends, LineReaderTuning tuning)
    : ends_(ends),
      scanner_(&ChooseScanner(tuning)),
      buffer_(bytes.data.data()),
      pos_(buffer_),
      end_(buffer_ + bytes.data.size()),
      found_(std::make_unique_for_overwrite<const char*[]>(kFoundMax)) {
  FindEndOfFile();
}

LineReader::LineReader(const std::string& path, LineEnds ends, LineReaderTuning tuning)
    : ends_(ends),
      scanner_(&ChooseScanner(tuning)),
      place_("reading " + path),
      buffer_size_(std::max<std::size_t>(tuning.buffer_size, 1)),
      read_ahead_from_(tuning.read_ahead_from),
      found_(std::make_unique_for_overwrite<const char*[]>(kFoundMax)) {
  // Opened without waiting, and read only when it is a regular file: a FIFO
  // or a device put in a file's place would hold the program or never end.
  fd_.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  ThrowIf(!fd_.is_open(), "opening " + path);
  CheckRegularFile(fd_.get(), "opening " + path).ThrowIfFailed();
  buffer_size_ = BufferFor(fd_.get(), buffer_size_);
  // read() copies much faster into a buffer that starts a memory page.
  storage_ = std::make_unique_for_overwrite<char[]>(buffer_size_ + kPageSize - 1);
  void* aligned = storage_.get();
  std::size_t room = buffer_size_ + kPageSize - 1;
  file_buffer_ = static_cast<char*>(std::align(kPageSize, buffer_size_, aligned, room));
  buffer_ = pos_ = end_ = file_buffer_;
  eof_ = false;
  Fill();
}

LineReader::~LineReader() = default;

const char* LineReader::ScannerName() const { return scanner_->name; }

// A byte 26 ends the file wherever it stands; it is looked for once per
// buffer, so that the line ends need not be told from it.
void LineReader::FindEndOfFile() {
  eof_mark_ = Find(pos_, end_, kEndOfFile);
  if (eof_mark_ != end_) eof_ = true;  // nothing after it is ever read
}

// The bytes ahead of pos_ whose line ends may go into the table. A line end
// is taken from it only when the byte after it is in the buffer and, while
// the file goes on, when the line after it begins inside the buffer: so the
// last byte before the end of the buffer (the last two while more of the
// file is to come) is left to the slow way. Before a byte 26 nothing is left
// out; the byte itself stands after the last line end.
std::size_t LineReader::ScanLength() const {
  const auto left = static_cast<std::size_t>(eof_mark_ - pos_);
  const std::size_t kept = eof_mark_ != end_ ? 0 : eof_ ? 1 : 2;
  return left > kept ? left - kept : 0;
}

// Fills the table with the line ends ahead of pos_. Until a log's first line
// end has settled how its lines end, lines go the slow way.
bool LineReader::FindLineEnds() {
  ForgetFoundLines();
  const std::size_t length = ScanLength();
  if (ends_ == LineEnds::kLog || length == 0) return false;
  const std::size_t found =
      scanner_->find(pos_, pos_ + length, ScanEnds(ends_), found_.get(), kFoundMax);
  found_count_ = static_cast<std::uint32_t>(found);
  return found_count_ > 0;
}

// Counts at most n line ends ahead of pos_ and moves past the last one
// counted, taking them from n; false when there is none to count.
bool LineReader::CountLineEnds(std::int64_t& n) {
  const std::size_t length = ScanLength();
  if (ends_ == LineEnds::kLog || length == 0) return false;
  const line_scan::Counted counted = scanner_->count(pos_, pos_ + length, ScanEnds(ends_), n);
  if (counted.lines == 0) return false;
  n -= counted.lines;
  MoveAfter(counted.last_end);
  return true;
}

// Sifts the bytes ahead of pos_ into picks_, without moving; no line end
// found means that the next line goes the slow way (a log's first line, or
// a line that crosses the end of the buffer).
line_scan::Picked LineReader::PickLines(const LineFilter& filter) {
  ForgetFoundLines();
  const std::size_t length = ScanLength();
  if (ends_ == LineEnds::kLog || length == 0) return {};
  if (!picks_) picks_ = std::make_unique_for_overwrite<line_scan::Pick[]>(kPickMax);
  return scanner_->pick(pos_, pos_ + length, ScanEnds(ends_), filter, picks_.get(),
                        kPickMax);
}

std::string_view LineReader::NextUnfound(std::size_t max) {
  if (AtEnd()) return {};
  if (FindLineEnds()) return Next(max);
  return ReadLineSlowly(max);
}

const char* LineReader::FindLineEnd(const char* from, const char* to) {
  const char* cr = Find(from, to, '\r');
  if (ends_ == LineEnds::kCarriageReturn) return cr;
  const char* end = Find(from, cr, '\n');  // a line feed before the carriage return ends the line first
  if (ends_ == LineEnds::kLog && end != to) {
    ends_ = *end == '\n' ? LineEnds::kCarriageReturnOrLineFeed : LineEnds::kCarriageReturn;
  }
  return end;
}

// Takes the next piece of the file, one read of the buffer's size, as the
// buffer: the buffer is used up whenever this runs, and the table of line
// ends is empty.
void LineReader::Fill() {
  const ReadAhead::Piece piece = ReadPiece();
  piece.read.ThrowIfFailed();
  buffer_ = pos_ = end_ = piece.data;
  if (piece.size == 0) {
    eof_ = true;
  } else {
    // The bytes were just read and are scanned next: the digest takes them
    // now, while they are in the cache.
    if (digest_) digest_->Add(piece.data, piece.size);
    end_ += piece.size;
    bytes_read_ += piece.size;
  }
  FindEndOfFile();
}

// The next piece of the file from bytes_read_ on: taken from the read-ahead
// once a walk has started it, else read now into the reader's own buffer.
ReadAhead::Piece LineReader::ReadPiece() {
  if (walk_ == WalkState::kStarting) StartReadingAhead();
  if (ahead_) return ahead_->Take();
  for (;;) {
    const ssize_t got = ::pread(fd_.get(), file_buffer_, buffer_size_, static_cast<off_t>(bytes_read_));
    if (got >= 0) return {file_buffer_, static_cast<std::size_t>(got), {}};
    if (errno != EINTR) return {file_buffer_, 0, OsResult::FromErrno(place_)};
  }
}

// A walk that reaches the end of the buffer with a large part of the file
// still to read has it read ahead; a small file never starts a thread.
void LineReader::StartReadingAhead() {
  walk_ = WalkState::kUnderWay;
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0 || info.st_size < 0) return;
  if (static_cast<std::uint64_t>(info.st_size) < bytes_read_ + read_ahead_from_) return;
  if (!ahead_) ahead_ = std::make_unique<ReadAhead>(fd_.get(), bytes_read_, buffer_size_, place_);
  ahead_->Start();
}

void LineReader::EndWalk() {
  walk_ = WalkState::kNone;
  if (ahead_) ahead_->Stop();
}

void LineReader::Hold(std::string_view part, std::size_t max) {
  std::size_t room = max > held_size_ ? max - held_size_ : 0;
  std::size_t n = std::min(part.size(), room);
  std::memcpy(held_ + held_size_, part.data(), n);
  held_size_ += n;
}

// One line found with memchr: the first line of a log whose line ends are
// not settled yet, and a line that reaches the end of the buffer (its rest
// is read into the buffer, and the part before is held).
std::string_view LineReader::ReadLineSlowly(std::size_t max) {
  max = std::min(max, kHeldMax);
  held_size_ = 0;
  bool held = false;
  bool ended_by_cr = false;
  std::string_view line;
  for (;;) {
    const char* cr = FindLineEnd(pos_, eof_mark_);
    bool complete = cr != end_ || eof_;
    std::string_view part(pos_, static_cast<std::size_t>(cr - pos_));
    if (complete && !held) {
      line = part.substr(0, max);
    } else {
      Hold(part, max);
      held = true;
    }
    if (cr == eof_mark_ && eof_) {  // the file ends inside this line
      pos_ = cr;
      return held ? std::string_view(held_, held_size_) : line;
    }
    if (cr != eof_mark_) {
      ended_by_cr = *cr == '\r';
      pos_ = cr + 1;
      break;
    }
    pos_ = end_;
    Fill();
  }
  SettleAfterLineEnd(line, held, ended_by_cr);
  return held ? std::string_view(held_, held_size_) : line;
}

// Skips the line feed after a carriage return and finds out whether a line
// is left. Refilling may move the buffer, so the line is held first.
void LineReader::SettleAfterLineEnd(std::string_view& line, bool& held, bool ended_by_cr) {
  auto refill = [&] {
    if (pos_ != end_ || eof_) return;
    if (!held) {
      Hold(line, line.size());
      held = true;
    }
    Fill();
  };
  refill();
  if (ended_by_cr && pos_ < eof_mark_ && *pos_ == '\n') ++pos_;
  refill();
}

// Jumps through the table by count, then counts the line ends of the buffer
// without writing them down; a line that crosses the end of the buffer is
// read the slow way, without keeping any of it.
void LineReader::Skip(std::int64_t n) {
  const WalkScope walk(*this);
  while (n > 0 && !AtEnd()) {
    if (next_found_ != found_count_) {
      const std::int64_t left = found_count_ - next_found_;
      const auto taken = static_cast<std::uint32_t>(std::min(n, left));
      next_found_ += taken - 1;
      TakeFoundLine();
      n -= taken;
    } else if (!CountLineEnds(n)) {
      ReadLineSlowly(0);
      --n;
    }
  }
}

void LineReader::KeepDigest() {
  const auto held = static_cast<std::uint64_t>(end_ - buffer_);
  if (fd_.is_open() && held != bytes_read_) {
    throw std::logic_error("KeepDigest: the buffer no longer holds the file from its start");
  }
  digest_.emplace();
  digest_->Add(buffer_, static_cast<std::size_t>(held));
}

std::uint64_t LineReader::Offset() const {
  const auto unread = static_cast<std::uint64_t>(end_ - pos_);
  if (!fd_.is_open()) return static_cast<std::uint64_t>(pos_ - buffer_);
  return bytes_read_ - unread;
}

void LineReader::Seek(std::uint64_t offset) {
  if (digest_ && offset != 0) throw std::logic_error("Seek: a digest starts at the first byte");
  ForgetFoundLines();
  if (fd_.is_open()) {
    ahead_.reset();  // the pieces it read are not those after `offset`
    bytes_read_ = offset;
    if (digest_) digest_->Reset();
    pos_ = end_ = file_buffer_;
    eof_ = false;
    Fill();
  } else {
    pos_ = buffer_ + offset;
    FindEndOfFile();
  }
}
