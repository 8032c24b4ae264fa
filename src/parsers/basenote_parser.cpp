// KTBBS BaseNote System logs (HostType "BNS").
//
// Each board is organised into notes: a base note opens a topic and the
// responses follow it. A message's Number is its note × 10000 plus its place
// in the note (the base note is place 1), and a response answers the base
// note of its note. Positions are byte positions from 1:
//
//   board heading     0003: CHAT     雑談ボード
//                     1-4 board number, four digits beginning "00"; 5-6 ": ";
//                     7-15 board id, blank-padded; 16-48 board title; the
//                     whole line under 50 bytes
//   response header   Message  #0002 is from: USR00034 ゆうき
//                     1-10 "Message  #"; 11-14 place in the note;
//                     16-23 "is from:"; then sender id, blank, handle
//   base note header  1-10 "Basenote I"; 22-29 "is from:"; then sender id,
//                     blank, handle
//   date line         Time: 93/06/02 08:15:00 Category 3:CHAT 12:2
//                     1-5 "Time:"; 7-23 the date; 25-27 "Cat"; from 34 board
//                     number ":" board id, blank, note number ":" place
//   subject line      Subj: 雑談の続き      (responses; title in 7-46)
//   read pointer      日付が 93/06/01 00:00:00 以降のメッセージを読みます
//                     1-6 "日付が"; 8-24 the date; 38-43 "読みま"
//
// A date line belongs to the board of the last heading: the board number is
// read from before ":" + that board's id + " ". A base note is complete at
// its date line and takes its title from position 36 of it; a response is
// complete at its subject line. The article begins at its header (LogLine).
#include "parsers/basenote_parser.h"

#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/number.h"
#include "platform/short_text.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them.
constexpr FilterRow kCountedDateLine{25, "Category "};
constexpr FilterRow kResponseHeader{1, "Message  #"};
constexpr FilterRow kBaseNoteHeader{1, "Basenote I"};
constexpr FilterRow kDateLine{1, "Time:"};
constexpr FilterRow kSubjectLine{1, "Subj:"};
constexpr FilterRow kBoardHeading{1, "00"};
constexpr FilterRow kReadPointerLine{1, "日付が"};

// The post count's rule needs this literal at its position, and every rule
// of the parser one of those after it.
constexpr LineFilter kCountRules = {kCountedDateLine};

}  // namespace

constinit const LineFilter BaseNoteFamily::kCountFilter = kCountRules;
constinit const LineFilter BaseNoteFamily::kFilter = {
    kCountRules,
    {kResponseHeader, kBaseNoteHeader, kDateLine, kSubjectLine, kBoardHeading, kReadPointerLine},
};

namespace {

constexpr std::int64_t kNoteFactor = 10000;

bool IsResponseHeader(std::string_view line) {
  return Holds(line, kResponseHeader) && bytes::Is(line, 16, "is from:");
}
bool IsBaseNoteHeader(std::string_view line) {
  return Holds(line, kBaseNoteHeader) && bytes::Is(line, 22, "is from:");
}
bool IsBoardHeading(std::string_view line) {
  return Holds(line, kBoardHeading) && bytes::Is(line, 5, ": ") && line.size() < 50;
}

// A message number made of a note and a place, kept in 32 bits as the host's
// numbers are (a note number too large for that wraps around instead of
// overflowing).
std::int32_t NoteNumber(std::int32_t note, std::int32_t place) {
  const std::int64_t number = note * kNoteFactor + place;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

// "USR00034 ゆうき", the 24 bytes two positions after the header's first
// ":": the sender id up to the first blank, the handle (14 bytes) after it.
// Without a blank there is no sender id and the field starts the handle.
void ReadSenderField(std::string_view line, ArticleEntry& entry) {
  const std::string_view field = bytes::At(line, bytes::Pos(line, ':') + 2, 24);
  const std::size_t blank = bytes::Pos(field, ' ');
  entry.Handle = bytes::At(field, blank + 1, 14);
  entry.Sender = field.substr(0, blank == 0 ? 0 : blank - 1);
}

// The category field of a date line, "3:CHAT 12:2" from position 34.
struct Category {
  std::string_view field;
  std::string_view board_id;  // the id of the board of the last heading

  // The board number before ":" + id + " "; 0 when the field names another
  // board. A board number outside the BoardTable goes to the heading's board,
  // whose id the field holds.
  std::int16_t Board(std::int16_t heading_board) const {
    ShortText<20> marked = ":";
    marked += board_id;
    marked += " ";
    const std::size_t at = field.find(marked.view());
    if (at == std::string_view::npos) return 0;
    const std::int16_t board = Number16(field.substr(0, at));
    return ArticleIndex::IsBoardNumber(board) ? board : heading_board;
  }

  // The note number: after ":" + id (or from the start when the field lacks
  // it), past the first blank, up to the next ":". No blank, no note.
  std::int32_t Note() const {
    ShortText<20> marked = ":";
    marked += board_id;
    const std::size_t at = field.find(marked.view());
    const std::string_view rest = at == std::string_view::npos ? field : field.substr(at);
    const std::size_t blank = bytes::Pos(rest, ' ');
    if (blank == 0) return 0;
    return NumberValue(bytes::Before(rest.substr(blank), ':'));
  }
};

}  // namespace

void BaseNotePostCount::Feed(std::string_view line) {
  if (Holds(line, kCountedDateLine)) Add(1);
}

bool BaseNoteParser::IsDateLine(std::string_view line) const {
  return Holds(line, kDateLine) &&
         (state_ == HeaderState::ResponseHeader || state_ == HeaderState::BaseNoteHeader) &&
         bytes::Is(line, 25, "Cat");
}

bool BaseNoteParser::IsSubjectLine(std::string_view line) const {
  return Holds(line, kSubjectLine) && state_ == HeaderState::ResponseDated;
}

bool BaseNoteParser::IsReadPointerLine(std::string_view line) const {
  return index_.ReadPointerCount < ArticleIndex::kReadPointers && Holds(line, kReadPointerLine) &&
         bytes::Is(line, 38, "読みま");
}

void BaseNoteParser::Feed(std::string_view line, std::int64_t line_number) {
  ArticleEntry& entry = Slot();
  if (IsResponseHeader(line)) ReadResponseHeader(line, line_number, entry);
  if (IsBaseNoteHeader(line)) ReadBaseNoteHeader(line, line_number, entry);
  if (IsDateLine(line)) ReadDateLine(line, entry);
  if (IsSubjectLine(line)) ReadSubject(line, entry);
  if (IsBoardHeading(line)) ReadBoardHeading(line, entry);
  if (IsReadPointerLine(line)) ReadReadPointer(line);
}

void BaseNoteParser::ReadResponseHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry) {
  entry.Number = NumberValue(bytes::At(line, 11, 4));
  ReadSenderField(line, entry);
  entry.LogLine = static_cast<std::int32_t>(line_number);
  state_ = HeaderState::ResponseHeader;
}

void BaseNoteParser::ReadBaseNoteHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry) {
  ReadSenderField(line, entry);
  entry.Number = 1;
  entry.LogLine = static_cast<std::int32_t>(line_number);
  state_ = HeaderState::BaseNoteHeader;
}

void BaseNoteParser::ReadDateLine(std::string_view line, ArticleEntry& entry) {
  entry.Date = bytes::At(line, 7, 17);
  const Category category{.field = bytes::At(line, 34, 40),
                          .board_id = index_.Board(current_board_).BoardId.view()};
  entry.Board = category.Board(current_board_);
  const std::int32_t note = category.Note();
  entry.Number = NoteNumber(note, entry.Number);
  if (state_ == HeaderState::ResponseHeader) {
    entry.ResTo = NoteNumber(note, 1);  // the base note of the same note
    state_ = HeaderState::ResponseDated;
    return;
  }
  entry.ResTo = entry.Number;
  entry.Title = bytes::At(line, 36, 40);
  Complete();
}

void BaseNoteParser::ReadSubject(std::string_view line, ArticleEntry& entry) {
  entry.Title = bytes::At(line, 7, 40);
  Complete();
}

// Headings are numbered 0001 to 0099; a heading numbered 0000 (or whose
// number does not read) would take the mail board's place and is passed
// over.
void BaseNoteParser::ReadBoardHeading(std::string_view line, ArticleEntry& entry) {
  const std::int16_t b = Number16(bytes::At(line, 1, 4));
  if (b < 1 || !ArticleIndex::IsBoardNumber(b)) return;
  current_board_ = b;
  BoardEntry& board = index_.Board(b);
  board.BoardNumber = b;
  board.BoardId = bytes::Before(bytes::At(line, 7, 9), ' ');
  board.BoardTitle = bytes::At(line, 16, 33);
  entry.Board = b;  // a heading between a response's date and subject moves it
  if (b > index_.MaxBoard) index_.MaxBoard = b;
}

void BaseNoteParser::ReadReadPointer(std::string_view line) {
  index_.ReadPointer(index_.ReadPointerCount) = bytes::At(line, 8, 17);
  ++index_.ReadPointerCount;
}

void BaseNoteParser::Complete() {
  state_ = HeaderState::Idle;
  ++slot_;
}
