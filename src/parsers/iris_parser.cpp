// IRIS(彩) logs (HostType "IRIS").
//
// The host shows no board numbers: each board the user enters is announced by
// a board line, and the parser numbers the boards 1, 2, 3, ... in the order
// the log enters them (a board entered again keeps its first number). Every
// message goes to the board entered last before it; messages before the first
// board line, or after the mail section line, go to the mail board 0.
//
//   board line    検索中 > 雑談ボード(CHAT)
//                 "検索中 >", one byte, board title from position 10 up to the
//                 first "(", board id between "(" and ")"
//   mail section  >>> 電子メール                  (the whole line)
//   header        [1234/0567] 93年6月1日(火) 9時05分07秒
//                 "[" message number "/" ... "]" blank, year, 年 month 月
//                 day 日 ... ")" blank, hour 時 minute 分 second 秒, the 秒
//                 being the last two bytes of the line
//   sender        from USR00012 [みずき]
//                 "from ", sender id up to the "[", handle in "[" "]"
//   title         Title:Res>#1230 今日の天気
//                 "Title:", the title from position 7; a response's title is
//                 "Res>", one byte, the number answered, a blank, the subject
//
// A message is complete at its title line. Its article begins one line
// before the header (LogLine) and runs to the "---< メッセージ終了 >---"
// banner. The log carries no read-pointer dates.
#include "parsers/iris_parser.h"

#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/number.h"
#include "platform/short_text.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them (the board line's is
// kIrisBoardLine). The mail section line is that literal alone.
constexpr FilterRow kHeaderLine{1, "["};
constexpr FilterRow kSenderLine{1, "from "};
constexpr FilterRow kTitleLine{1, "Title:"};
constexpr FilterRow kMailSectionLine{1, ">>> 電子メール"};

// The post count's rule needs this literal at its position, and every rule
// of the parser one of those after it.
constexpr LineFilter kCountRules = {kSenderLine};

}  // namespace

constinit const LineFilter IrisFamily::kCountFilter = kCountRules;
constinit const LineFilter IrisFamily::kFilter = {
    kCountRules,
    {kHeaderLine, kSenderLine, kTitleLine, kMailSectionLine, kIrisBoardLine},
};

namespace {

bool IsHeaderLine(std::string_view line) {
  return Holds(line, kHeaderLine) && bytes::Ends(line, "秒");
}
bool IsSenderLine(std::string_view line) { return Holds(line, kSenderLine); }
bool IsTitleLine(std::string_view line) { return Holds(line, kTitleLine); }
bool IsMailSectionLine(std::string_view line) { return line == kMailSectionLine.literal; }

// One piece of the header's date: the `width` bytes that begin two positions
// after the first `mark` of the line (past a blank, or past the second byte
// of a double-byte mark), cut before the first `end` among them. A missing
// mark or end gives an empty piece.
std::string_view DatePiece(std::string_view line, std::string_view mark, std::size_t width,
                           std::string_view end) {
  const std::size_t at = bytes::Pos(line, mark);
  if (at == 0) return {};
  std::string_view piece = bytes::At(line, at + 2, width);
  return end.empty() ? piece : bytes::BeforeOrEmpty(piece, end);
}

// Appends one piece of the date; a one-byte piece gets `fill` in front, so
// that a field of one digit is two bytes wide.
void AppendPiece(ShortText<17>& date, std::string_view piece, std::string_view fill) {
  if (piece.size() == 1) date += fill;
  date += piece;
}

// "93年6月1日(火) 9時05分07秒" becomes "93/06/01  9:05:07": the hour is
// padded with a blank, every other field with a "0".
ShortText<17> HeaderDate(std::string_view line) {
  ShortText<17> date = DatePiece(line, "]", 2, "");
  date += "/";
  AppendPiece(date, DatePiece(line, "年", 6, "月"), "0");
  date += "/";
  AppendPiece(date, DatePiece(line, "月", 6, "日"), "0");
  date += " ";
  AppendPiece(date, DatePiece(line, ")", 5, "時"), " ");
  date += ":";
  AppendPiece(date, DatePiece(line, "時", 5, "分"), "0");
  date += ":";
  AppendPiece(date, DatePiece(line, "分", 5, "秒"), "0");
  return date;
}

// The handle is shown with its brackets: from the first "[" to the first
// "]" of the line; without both, in that order, there is no handle.
std::string_view HandleOf(std::string_view line) {
  const std::size_t open = bytes::Pos(line, '[');
  const std::size_t close = bytes::Pos(line, ']');
  if (open == 0 || close <= open) return {};
  return bytes::At(line, open, close - open + 1);
}

}  // namespace

void IrisPostCount::Feed(std::string_view line) {
  if (IsSenderLine(line)) Add(1);
}

void IrisParser::Feed(std::string_view line, std::int64_t line_number) {
  if (IsHeaderLine(line)) ReadHeader(line, line_number);
  if (IsSenderLine(line) && state_ == HeaderState::HeaderRead) ReadSender(line);
  if (IsTitleLine(line) && state_ == HeaderState::SenderRead) ReadTitle(line);
  if (IsMailSectionLine(line)) current_board_ = 0;
  if (IsIrisBoardLine(line)) EnterBoardLine(line);
}

void IrisParser::ReadHeader(std::string_view line, std::int64_t line_number) {
  ArticleEntry& entry = Slot();
  entry.Number = Number16(bytes::Before(bytes::From(line, 2), '/'));
  entry.Date = HeaderDate(line);
  entry.LogLine = LineAbove(line_number);
  state_ = HeaderState::HeaderRead;
}

void IrisParser::ReadSender(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Sender = bytes::BeforeOrEmpty(bytes::From(line, 6), '[');
  entry.Handle = HandleOf(line);
  state_ = HeaderState::SenderRead;
}

void IrisParser::ReadTitle(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Title = bytes::From(line, 7);
  entry.ResTo = IrisResTo(entry.Title, entry.Number);
  entry.Board = current_board_;
  state_ = HeaderState::Idle;
  CompleteMessage();
}
