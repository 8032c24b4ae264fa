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
#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "parsers/iris_family.h"
#include "parsers/log_lines.h"
#include "parsers/parsers.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/number.h"

namespace {

enum class HeaderState { Idle, HeaderRead, SenderRead };

bool IsHeaderLine(std::string_view line) {
  return bytes::ByteIs(line, 1, '[') && bytes::Ends(line, "秒");
}
bool IsSenderLine(std::string_view line, HeaderState state) {
  return bytes::Is(line, 1, "from ") && state == HeaderState::HeaderRead;
}
bool IsTitleLine(std::string_view line, HeaderState state) {
  return bytes::Is(line, 1, "Title:") && state == HeaderState::SenderRead;
}
bool IsMailSectionLine(std::string_view line) { return line == ">>> 電子メール"; }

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

class IrisParser {
 public:
  explicit IrisParser(ArticleIndex& index) : index_(index) {
    index_.ReadPointerCount = 1;
    index_.MaxBoard = 0;
  }

  void Read(std::string_view line, std::int64_t line_number) {
    ArticleEntry& entry = index_.Entry(slot_);
    if (IsHeaderLine(line)) ReadHeader(line, line_number, entry);
    if (IsSenderLine(line, state_)) ReadSender(line, entry);
    if (IsTitleLine(line, state_)) ReadTitle(line, entry);
    if (IsMailSectionLine(line)) current_board_ = 0;
    if (IsIrisBoardLine(line)) current_board_ = EnterIrisBoard(line, index_);
  }

  bool Full() const { return slot_ > ArticleIndex::kMaxArticles; }
  std::int16_t Count() const { return static_cast<std::int16_t>(slot_ - 1); }

 private:
  void ReadHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry) {
    entry.Number = Number16(bytes::Before(bytes::From(line, 2), '/'));
    entry.Date = HeaderDate(line);
    // The article begins one line above its header.
    entry.LogLine = static_cast<std::int32_t>(line_number - 1);
    state_ = HeaderState::HeaderRead;
  }

  void ReadSender(std::string_view line, ArticleEntry& entry) {
    entry.Sender = bytes::BeforeOrEmpty(bytes::From(line, 6), '[');
    entry.Handle = HandleOf(line);
    state_ = HeaderState::SenderRead;
  }

  void ReadTitle(std::string_view line, ArticleEntry& entry) {
    entry.Title = bytes::From(line, 7);
    entry.ResTo = IrisResTo(entry.Title, entry.Number);
    entry.Board = current_board_;
    state_ = HeaderState::Idle;
    // A message on a board past 99 has no board slot to go to: its slot is
    // given to the next message instead.
    if (entry.Board == ArticleIndex::kNoBoard) {
      index_.ResetEntry(slot_);
      return;
    }
    ++slot_;
  }

  ArticleIndex& index_;
  std::int16_t slot_ = 1;
  HeaderState state_ = HeaderState::Idle;
  std::int16_t current_board_ = 0;
};

}  // namespace

void ParseIrisLog(LineReader& log, HostCode /*host_type*/, ArticleIndex& index) {
  IrisParser parser(index);
  ForEachLogLine(
      log, [&] { return parser.Full(); },
      [&](std::string_view line, std::int64_t line_number) { parser.Read(line, line_number); });
  index.ArticleCount = parser.Count();
}
