// The ネットクック log parser (HostType "NC").
//
// The host announces each board it reads out, then writes every message as a
// block of lines (→ stands for a tab):
//
//   No.12 ｢雑談ボード｣                    board line: the board's number
//                                          between "No." and the blank, its
//                                          title in the half-width brackets
//   -→-→-→-→-→-→-→-→-                     separator: nine "-" with tabs
//   CHAT(345/400) 96/12/24 21:30 今日の天気
//                                          header: board id before "(", the
//                                          message number up to "/", date and
//                                          time after ") ", title after the time
//    <340:今日は雨>                        reply line (optional): "<" at 2,
//                                          the number answered up to ":", ">"
//                                          last
//     1234 bytes USR01234:ゆうき           size line ("bytes " or "KB "): the
//                                          sender's id up to ":", the handle
//                                          after it; it completes the message
//
// After "==== 全指定ボードを読み終わりました ====" the messages are mail
// (board 0). A board whose title repeats an earlier board's is that board.
#include "parsers/netcook_parser.h"

#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/number.h"
#include "platform/short_text.h"

namespace {

// The literal and position of the post count's rule, the separator line
// itself; the rule and the post count's filter are built from it.
constexpr FilterRow kSeparatorLine{1, kNetCookSeparator};

}  // namespace

constinit const LineFilter NetCookFamily::kCountFilter = {kSeparatorLine};
constinit const LineFilter NetCookFamily::kFilter = LineFilter::EveryLine();

namespace {

constexpr std::string_view kEndOfBoards = "==== 全指定ボードを読み終わりました ====";
constexpr char kOpenBracket = '\xA2';   // half-width "｢"
constexpr char kCloseBracket = '\xA3';  // half-width "｣"

// The bytes of `line` from position `from` up to (not including) position
// `to`; empty when `to` is not after `from`.
std::string_view Between(std::string_view line, std::size_t from, std::size_t to) {
  return to > from ? bytes::At(line, from, to - from) : std::string_view();
}

bool IsSeparator(std::string_view line) { return line == kSeparatorLine.literal; }

}  // namespace

bool NetCookParser::OnBoard() const { return ArticleIndex::IsBoardNumber(board_); }

// ")" followed by a blank, a two-digit year and "/", a two-digit month and "/".
bool NetCookParser::IsHeaderLine(std::string_view line) const {
  if (state_ != Header::kSeparatorRead) return false;
  const std::size_t p = bytes::Pos(line, ')');
  return p > 0 && bytes::ByteIs(line, p + 4, '/') && bytes::ByteIs(line, p + 7, '/');
}

bool NetCookParser::IsReplyLine(std::string_view line) const {
  return state_ == Header::kHeaderRead && bytes::ByteIs(line, 2, '<') &&
         bytes::Ends(line, ">");
}

bool NetCookParser::ExpectsSizeLine() const {
  return state_ == Header::kHeaderRead || state_ == Header::kReplyRead;
}

namespace {

// A size line: `unit` stands after position unit_after and the first ":"
// after position colon_after. The result is the position of `unit`, 0 when
// the line is no such size line.
std::size_t SizeUnitAt(std::string_view line, std::string_view unit, std::size_t unit_after,
                       std::size_t colon_after) {
  const std::size_t b = bytes::Pos(line, unit);
  const std::size_t c = bytes::Pos(line, ':');
  return b > unit_after && c > colon_after ? b : 0;
}

bool IsEndOfBoards(std::string_view line) { return line == kEndOfBoards; }
bool IsBoardLine(std::string_view line) { return bytes::Is(line, 1, "No."); }

}  // namespace

void NetCookParser::ReadHeaderLine(std::string_view line, int meant) {
  if (!OnBoard()) {  // a message of a board with no slot: pass it over
    state_ = Header::kIdle;
    return;
  }
  ArticleEntry& entry = index_.Entry(meant);
  // A mark the line lacks stands at position 0, and its field is taken from
  // where that puts it: the host's layout is fixed.
  const std::size_t open = bytes::Pos(line, '(');
  entry.Number = Number16(Between(line, open + 1, bytes::Pos(line, '/')));
  entry.ResTo = entry.Number;
  // The date and time follow ") "; the host gives no seconds.
  entry.Date = bytes::At(line, bytes::Pos(line, ") ") + 2, 14);
  entry.Date += ":00";
  // The title follows the time hh:mm and a blank.
  entry.Title = bytes::From(line, bytes::Pos(line, ':') + 4);
  entry.LogLine = line_number_ - 1;  // the separator opens the article
  entry.Board = board_;
  index_.Board(board_).BoardId = bytes::BeforeOrEmpty(line, '(');
  state_ = Header::kHeaderRead;
}

void NetCookParser::ReadReplyLine(std::string_view line, int meant) {
  index_.Entry(meant).ResTo = Number16(Between(line, 3, bytes::Pos(line, ':')));
  state_ = Header::kReplyRead;
}

// The sender's id stands six bytes after the unit's position (after "bytes ",
// or after "KB " and three more bytes), up to the first ":"; the handle
// follows the ":".
void NetCookParser::ReadSizeLine(std::string_view line, int meant, std::size_t unit_at) {
  ArticleEntry& entry = index_.Entry(meant);
  const std::size_t colon = bytes::Pos(line, ':');
  entry.Sender = Between(line, unit_at + 6, colon);
  entry.Handle = bytes::At(line, colon + 1, 24);
  slot_ = meant + 1;
  state_ = Header::kIdle;
}

// "No." n, a blank, and the title in half-width brackets. Without brackets
// the number runs to the end of the line and the title is empty; such a line
// that names no board 0 to 99 ("No.345 の件です") is message text and changes
// nothing. A bracketed line whose number is outside 0 to 99 (or none) names no
// board: the messages until the next board line are not kept.
void NetCookParser::ReadBoardLine(std::string_view line) {
  const std::size_t s = bytes::SjisPos(line, kOpenBracket);
  const std::size_t e = bytes::SjisPos(line, kCloseBracket);
  const Number n = ReadNumber(s > 0 ? Between(line, 4, s - 1) : bytes::From(line, 4));
  const bool names_a_board = n.valid && ArticleIndex::IsBoardNumber(n.value);
  if (s == 0 && !names_a_board) return;
  if (!names_a_board) {
    board_ = ArticleIndex::kNoBoard;
    return;
  }
  board_ = static_cast<std::int16_t>(n.value);
  BoardEntry& board = index_.Board(board_);
  board.BoardNumber = board_;
  board.BoardTitle = s > 0 ? Between(line, s + 1, e) : std::string_view();
}

// A board with the title of an earlier board is that board: its entry is
// cleared and its messages go to the first earlier board of that title.
void NetCookParser::FoldSameTitle() {
  if (!OnBoard()) return;
  for (int j = 1; j < board_; ++j) {
    if (index_.Board(j).BoardTitle == index_.Board(board_).BoardTitle) {
      BoardEntry& folded = index_.Board(board_);
      folded.BoardNumber = 0;
      folded.BoardTitle.Clear();
      folded.BoardId.Clear();
      board_ = static_cast<std::int16_t>(j);
      return;
    }
  }
}

void NetCookParser::SetSlotBoard(int meant) {
  if (!OnBoard()) return;
  index_.Entry(meant).Board = board_;
  if (index_.MaxBoard < board_) index_.MaxBoard = board_;
}

void NetCookPostCount::Feed(std::string_view line) {
  if (IsSeparator(line)) Add(1);
}

void NetCookParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = static_cast<std::int32_t>(line_number);
  const int meant = slot_;
  if (IsSeparator(line)) state_ = Header::kSeparatorRead;
  if (IsHeaderLine(line)) ReadHeaderLine(line, meant);
  if (IsReplyLine(line)) ReadReplyLine(line, meant);
  if (ExpectsSizeLine()) {
    if (std::size_t b = SizeUnitAt(line, "bytes ", 3, 10)) ReadSizeLine(line, meant, b);
  }
  if (ExpectsSizeLine()) {
    if (std::size_t b = SizeUnitAt(line, "KB ", 11, 16)) ReadSizeLine(line, meant, b);
  }
  if (IsEndOfBoards(line)) board_ = 0;
  if (IsBoardLine(line)) ReadBoardLine(line);
  FoldSameTitle();
  SetSlotBoard(meant);
}
