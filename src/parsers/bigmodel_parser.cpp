// The BigModel log parser (HostType "BIGM").
//
// BigModel lists each message under a column heading; the message line that
// follows it (other lines may come between) holds the message in fixed
// columns. Boards carry no number: each board line opens the next board, and
// board messages go to the board entered last.
//
//   ";雑談ボード"/"CHAT"        board line: a double quote and ";" first, then
//                               the BoardTitle up to the separator "/" in
//                               quotes, then the BoardId up to the next quote
//   -NUM-  -R.                  column heading: "-NUM-" or " -No-" at 1;
//                               "-MAIL-" at 36 marks a mail list (board 0)
//   01234  93/06/01 21:30:05 USR00012    01230 今日の天気
//                               message line: number in 1-5, date in 8-24
//                               ("/" or "-" at 10 and 13, ":" at 19 and 22),
//                               id in 26-33, the number answered in 38-42,
//                               the title from 44; mail (and, once any line
//                               has begun " -No-", every message) has its
//                               title from 36
//
// A message begins, for the article display, at the line before its message
// line (normally the heading). Message numbers are signed 16-bit, widened
// with their sign. Mail dates are rewritten with "/" as separators; board
// message dates are kept as the host writes them.
#include "parsers/bigmodel_parser.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/numbered_boards.h"
#include "platform/bytes.h"
#include "platform/number.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them.
constexpr FilterRow kNumHeading{1, "-NUM-"};
constexpr FilterRow kNoHeading{1, " -No-"};
constexpr FilterRow kMessageTimeColon{19, ":"};  // hh:mm:ss of a message line
constexpr FilterRow kBoardLineOpening{1, "\";"};

// Every rule of the post count needs one of these literals at its position,
// and every rule of the parser one of those after them.
constexpr LineFilter kCountRules = {kNumHeading, kNoHeading};

}  // namespace

constinit const LineFilter BigModelFamily::kCountFilter = kCountRules;
constinit const LineFilter BigModelFamily::kFilter = {
    kCountRules,
    {kNoHeading, kNumHeading, kMessageTimeColon, kBoardLineOpening},
};

namespace {

constexpr std::string_view kBoardSeparator = "\"/\"";

bool IsNoHeading(std::string_view line) { return Holds(line, kNoHeading); }
bool IsColumnHeading(std::string_view line) {
  return Holds(line, kNumHeading) || IsNoHeading(line);
}
bool IsMailHeading(std::string_view line) { return bytes::Is(line, 36, "-MAIL-"); }

bool IsDateSeparator(std::string_view line, std::size_t p) {
  return bytes::ByteIs(line, p, '-') || bytes::ByteIs(line, p, '/');
}
bool IsMessageLine(std::string_view line) {
  return IsDateSeparator(line, 10) && IsDateSeparator(line, 13) &&
         Holds(line, kMessageTimeColon) && bytes::ByteIs(line, 22, ':');
}

// Position of the separator after the opening double quote and ";", 0 when
// the line is no board line.
std::size_t BoardSeparatorPos(std::string_view line) {
  if (!Holds(line, kBoardLineOpening)) return 0;
  const std::size_t at = line.find(kBoardSeparator, 2);
  return at == std::string_view::npos ? 0 : at + 1;
}

// YY?MM?DD hh:mm:ss with "/" in both date separators.
std::string DateWithSlashes(std::string_view date) {
  std::string text(bytes::At(date, 1, 2));
  text += "/";
  text += bytes::At(date, 4, 2);
  text += "/";
  text += bytes::From(date, 7);
  return text;
}

}  // namespace

void BigModelPostCount::Feed(std::string_view line) {
  if (IsColumnHeading(line)) Add(1);
}

// Every rule is tried on the line, in this order.
void BigModelParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = static_cast<std::int32_t>(line_number);
  if (IsNoHeading(line)) no_layout_ = true;
  if (IsColumnHeading(line)) ColumnHeading(line);
  if (state_ == BigModelState::kHeadingRead && IsMessageLine(line)) MessageLine(line);
  if (const std::size_t separator = BoardSeparatorPos(line)) BoardLine(line, separator);
}

void BigModelParser::ColumnHeading(std::string_view line) {
  state_ = BigModelState::kHeadingRead;
  Slot().Board = IsMailHeading(line) ? 0 : current_board_;
}

void BigModelParser::MessageLine(std::string_view line) {
  ArticleEntry& entry = Slot();
  state_ = BigModelState::kIdle;
  // A message of a board the BoardTable had no room for is not kept.
  if (entry.Board == ArticleIndex::kNoBoard) return;
  const bool mail = entry.Board == 0;
  entry.LogLine = line_number_ - 1;
  entry.Number = Number16(bytes::At(line, 1, 5));
  entry.ResTo = entry.Number;
  entry.Date = bytes::At(line, 8, 17);
  if (mail) entry.Date = DateWithSlashes(entry.Date);
  entry.Sender = bytes::At(line, 26, 8);
  entry.Handle = bytes::At(line, 26, 8);
  entry.Title = bytes::From(line, mail || no_layout_ ? 36 : 44);
  const Number answered = ReadNumber(bytes::At(line, 38, 5));
  if (answered.valid) entry.ResTo = answered.Low16();
  ++slot_;
}

void BigModelParser::BoardLine(std::string_view line, std::size_t separator) {
  const std::string_view title = line.substr(2, separator - 3);
  // The id runs up to the byte before the next double quote; a line that
  // has none gives an empty id.
  const std::string_view after = bytes::From(line, separator + kBoardSeparator.size());
  const std::string_view id = bytes::BeforeOrEmpty(after, '"');
  current_board_ = OpenNumberedBoard(index_, id, title);
  Slot().Board = current_board_;
}
