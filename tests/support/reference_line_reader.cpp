#include "support/reference_line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/line_reader.h"
#include "platform/runtime_error.h"

namespace {

constexpr char kEndOfFile = 26;

const char* Find(const char* from, const char* to, char c) {
  const void* at = std::memchr(from, c, static_cast<std::size_t>(to - from));
  return at ? static_cast<const char*>(at) : to;
}

}  // namespace

ReferenceLineReader::ReferenceLineReader(Bytes bytes, LineEnds ends)
    : ends_(ends), buffer_(bytes.data.data()), pos_(buffer_), end_(buffer_ + bytes.data.size()) {
  FindEndOfFile();
  at_end_ = AtPhysicalOrMarkedEnd();
}

ReferenceLineReader::ReferenceLineReader(const std::string& path, LineEnds ends)
    : ends_(ends), place_("reading " + path) {
  // Opened without waiting: a FIFO put in a file's place reads as empty
  // instead of holding the program.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ThrowIf(fd_ < 0, "opening " + path);
  // A file smaller than the buffer gets one of its own size, as the
  // program's reader does: the address sanitizer maps and unmaps a buffer
  // of 256 KiB anew each time, and the fuzz target opens a file for most
  // inputs. The lines are the same at any size.
  buffer_size_ = BufferFor(fd_, kBufferSize);
  storage_ = std::make_unique_for_overwrite<char[]>(buffer_size_);
  buffer_ = pos_ = end_ = storage_.get();
  eof_ = false;
  Fill();
  at_end_ = AtPhysicalOrMarkedEnd();
}

ReferenceLineReader::~ReferenceLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

// A byte 26 ends the file wherever it stands; it is looked for once per
// buffer, so that each line needs only one search for its carriage return.
void ReferenceLineReader::FindEndOfFile() {
  eof_mark_ = Find(pos_, end_, kEndOfFile);
  if (eof_mark_ != end_) eof_ = true;  // nothing after it is ever read
}

const char* ReferenceLineReader::FindLineEnd(const char* from, const char* to) {
  const char* cr = Find(from, to, '\r');
  if (ends_ == LineEnds::kCarriageReturn) return cr;
  const char* end = Find(from, cr, '\n');  // a line feed before the carriage return ends the line first
  if (ends_ == LineEnds::kLog && end != to) {
    ends_ = *end == '\n' ? LineEnds::kCarriageReturnOrLineFeed : LineEnds::kCarriageReturn;
  }
  return end;
}

// Moves the unread bytes to the front of the buffer and reads more behind
// them, until at least one byte came or the file has ended.
void ReferenceLineReader::Fill() {
  char* base = storage_.get();
  std::size_t left = static_cast<std::size_t>(end_ - pos_);
  std::memmove(base, pos_, left);
  pos_ = base;
  end_ = base + left;
  while (!eof_ && end_ < base + buffer_size_) {
    ssize_t got = ::read(fd_, base + left, buffer_size_ - left);
    if (got < 0 && errno == EINTR) continue;
    ThrowIf(got < 0, place_);
    if (got == 0) {
      eof_ = true;
    } else {
      end_ += got;
      break;
    }
  }
  FindEndOfFile();
}

void ReferenceLineReader::Hold(std::string_view part, std::size_t max) {
  std::size_t room = max > held_size_ ? max - held_size_ : 0;
  std::size_t n = std::min(part.size(), room);
  std::memcpy(held_ + held_size_, part.data(), n);
  held_size_ += n;
}

std::string_view ReferenceLineReader::Next(std::size_t max) {
  if (at_end_) return {};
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
      at_end_ = true;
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
void ReferenceLineReader::SettleAfterLineEnd(std::string_view& line, bool& held, bool ended_by_cr) {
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
  at_end_ = AtPhysicalOrMarkedEnd();
}

// Counts line ends without looking at the lines.
void ReferenceLineReader::Skip(std::int64_t n) {
  while (n > 0 && !at_end_) {
    const char* cr = FindLineEnd(pos_, eof_mark_);
    if (cr == eof_mark_) {
      pos_ = cr;
      if (eof_) {  // the last line, ended by the file
        at_end_ = true;
        return;
      }
      Fill();
      continue;
    }
    bool ended_by_cr = *cr == '\r';
    pos_ = cr + 1;
    --n;
    if (pos_ == end_ && !eof_) Fill();
    if (ended_by_cr && pos_ < eof_mark_ && *pos_ == '\n') ++pos_;
    if (pos_ == end_ && !eof_) Fill();
    at_end_ = AtPhysicalOrMarkedEnd();
  }
}

void ReferenceLineReader::Rewind() {
  if (fd_ >= 0) {
    ThrowIf(::lseek(fd_, 0, SEEK_SET) < 0, place_);
    pos_ = end_ = storage_.get();
    eof_ = false;
    Fill();
  } else {
    pos_ = buffer_;
    FindEndOfFile();
  }
  at_end_ = AtPhysicalOrMarkedEnd();
}
