// 彩姫 logs (HostType "HIME").
//
// A relative of IRIS(彩): the same board lines, numbered by the parser in
// the order the log enters them (a board entered again keeps its first
// number), messages put on the board entered last, and the same "Res>" title
// of a response. A message is laid out as a header line with the number,
// sender and handle, then its title line, and its date comes last:
//
//   board line    検索中 > 雑談ボード(CHAT)
//   mail section  ">>>" at position 1 and "] 電子メール" at position 16
//   header        MsgNo.01234          USR00012/みずき
//                 "MsgNo.", number in 7-11, from 22 a 30-byte field holding
//                 the sender id up to and including "/", then the handle,
//                 blank-padded
//   title         Title:Res>#1230 今日の天気
//   date          Date   93/06/01 21:30:05     (the date in 8-24)
//
// A message is complete at its date line; "Title:" and "Date " lines out of
// that order are message text. Its article begins one line before the
// header (LogLine) and runs to the "---< メッセージ終了 >---" banner. The log
// carries no read-pointer dates.
#include "parsers/hime_parser.h"

#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/number.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them (the board line's is
// kIrisBoardLine).
constexpr FilterRow kCountedHeader{1, "MsgNo"};
constexpr FilterRow kHeaderLine{1, "MsgNo."};
constexpr FilterRow kTitleLine{1, "Title:"};
constexpr FilterRow kDateLine{1, "Date "};
constexpr FilterRow kMailSectionLine{1, ">>>"};

// The post count's rule needs this literal at its position, and every rule
// of the parser one of those after it.
constexpr LineFilter kCountRules = {kCountedHeader};

}  // namespace

constinit const LineFilter HimeFamily::kCountFilter = kCountRules;
constinit const LineFilter HimeFamily::kFilter = {
    kCountRules,
    {kHeaderLine, kTitleLine, kDateLine, kMailSectionLine, kIrisBoardLine},
};

namespace {

constexpr std::size_t kSenderFieldAt = 22;
constexpr std::size_t kSenderFieldSize = 30;
constexpr std::size_t kHandleFieldSize = 24;

bool IsHeaderLine(std::string_view line) { return Holds(line, kHeaderLine); }
bool IsTitleLine(std::string_view line) { return Holds(line, kTitleLine); }
bool IsDateLine(std::string_view line) { return Holds(line, kDateLine); }
bool IsMailSectionLine(std::string_view line) {
  return Holds(line, kMailSectionLine) && bytes::Is(line, 16, "] 電子メール");
}

// The handle field is the 24 bytes after the "/", padded with blanks up to
// the next field. Its last byte goes, then the padding down to one blank,
// then that blank: a handle followed by two or more blanks loses just those.
// A handle followed by one blank loses that blank and its own last byte; one
// that fills the field loses its last two bytes.
std::string_view TrimmedHandle(std::string_view field) {
  if (!field.empty()) field.remove_suffix(1);
  while (bytes::Ends(field, "  ")) field.remove_suffix(1);
  if (!field.empty()) field.remove_suffix(1);
  return field;
}

}  // namespace

void HimePostCount::Feed(std::string_view line) {
  if (Holds(line, kCountedHeader)) Add(1);
}

// A board line or the mail section line between a message's title and its
// date moves that message too.
void HimeParser::Feed(std::string_view line, std::int64_t line_number) {
  ArticleEntry& entry = Slot();
  if (IsHeaderLine(line)) ReadHeader(line, line_number, entry);
  if (IsTitleLine(line) && state_ == HeaderState::HeaderRead) ReadTitle(line, entry);
  if (IsDateLine(line) && state_ == HeaderState::Titled) ReadDate(line, entry);
  if (IsMailSectionLine(line)) {
    current_board_ = 0;
    entry.Board = 0;
  }
  if (IsIrisBoardLine(line)) {
    EnterBoardLine(line);
    entry.Board = current_board_;
  }
}

void HimeParser::ReadHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry) {
  entry.Number = Number16(bytes::At(line, 7, 5));
  const std::string_view field = bytes::At(line, kSenderFieldAt, kSenderFieldSize);
  const std::size_t slash = bytes::Pos(field, '/');
  entry.Sender = field.substr(0, slash);  // the "/" belongs to the sender id
  entry.Handle = TrimmedHandle(bytes::At(field, slash + 1, kHandleFieldSize));
  entry.LogLine = LineAbove(line_number);
  state_ = HeaderState::HeaderRead;
}

void HimeParser::ReadTitle(std::string_view line, ArticleEntry& entry) {
  entry.Title = bytes::From(line, 7);
  entry.ResTo = IrisResTo(entry.Title, entry.Number);
  entry.Board = current_board_;
  state_ = HeaderState::Titled;
}

void HimeParser::ReadDate(std::string_view line, ArticleEntry& entry) {
  entry.Date = bytes::At(line, 8, 17);
  state_ = HeaderState::Idle;
  CompleteMessage();
}
