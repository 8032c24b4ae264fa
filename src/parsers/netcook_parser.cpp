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
#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "parsers/log_lines.h"
#include "parsers/parsers.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/number.h"
#include "platform/short_text.h"

namespace {

enum class Header { kIdle, kSeparatorRead, kHeaderRead, kReplyRead };

struct NetCookParse {
  ArticleIndex& index;
  int slot = 1;
  Header state = Header::kIdle;
  // The board messages go to; kNoBoard after a board line whose number names
  // no BoardTable slot (its messages are not kept: no board could answer them).
  std::int16_t board = 0;
  std::int32_t line_number = 0;

  bool OnBoard() const { return ArticleIndex::IsBoardNumber(board); }
};

constexpr std::string_view kSeparator = "-\t-\t-\t-\t-\t-\t-\t-\t-";
constexpr std::string_view kEndOfBoards = "==== 全指定ボードを読み終わりました ====";
constexpr char kOpenBracket = '\xA2';   // half-width "｢"
constexpr char kCloseBracket = '\xA3';  // half-width "｣"

// The bytes of `line` from position `from` up to (not including) position
// `to`; empty when `to` is not after `from`.
std::string_view Between(std::string_view line, std::size_t from, std::size_t to) {
  return to > from ? bytes::At(line, from, to - from) : std::string_view();
}

bool IsSeparator(std::string_view line) { return line == kSeparator; }

// ")" followed by a blank, a two-digit year and "/", a two-digit month and "/".
bool IsHeaderLine(const NetCookParse& parse, std::string_view line) {
  if (parse.state != Header::kSeparatorRead) return false;
  const std::size_t p = bytes::Pos(line, ')');
  return p > 0 && bytes::ByteIs(line, p + 4, '/') && bytes::ByteIs(line, p + 7, '/');
}

bool IsReplyLine(const NetCookParse& parse, std::string_view line) {
  return parse.state == Header::kHeaderRead && bytes::ByteIs(line, 2, '<') &&
         bytes::Ends(line, ">");
}

bool ExpectsSizeLine(const NetCookParse& parse) {
  return parse.state == Header::kHeaderRead || parse.state == Header::kReplyRead;
}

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

void ReadHeaderLine(NetCookParse& parse, std::string_view line, int meant) {
  if (!parse.OnBoard()) {  // a message of a board with no slot: pass it over
    parse.state = Header::kIdle;
    return;
  }
  ArticleEntry& entry = parse.index.Entry(meant);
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
  entry.LogLine = parse.line_number - 1;  // the separator opens the article
  entry.Board = parse.board;
  parse.index.Board(parse.board).BoardId = bytes::BeforeOrEmpty(line, '(');
  parse.state = Header::kHeaderRead;
}

void ReadReplyLine(NetCookParse& parse, std::string_view line, int meant) {
  parse.index.Entry(meant).ResTo = Number16(Between(line, 3, bytes::Pos(line, ':')));
  parse.state = Header::kReplyRead;
}

// The sender's id stands six bytes after the unit's position (after "bytes ",
// or after "KB " and three more bytes), up to the first ":"; the handle
// follows the ":".
void ReadSizeLine(NetCookParse& parse, std::string_view line, int meant, std::size_t unit_at) {
  ArticleEntry& entry = parse.index.Entry(meant);
  const std::size_t colon = bytes::Pos(line, ':');
  entry.Sender = Between(line, unit_at + 6, colon);
  entry.Handle = bytes::At(line, colon + 1, 24);
  parse.slot = meant + 1;
  parse.state = Header::kIdle;
}

// "No." n, a blank, and the title in half-width brackets. Without brackets
// the number runs to the end of the line and the title is empty; such a line
// that names no board 0 to 99 ("No.345 の件です") is message text and changes
// nothing. A bracketed line whose number is outside 0 to 99 (or none) names no
// board: the messages until the next board line are not kept.
void ReadBoardLine(NetCookParse& parse, std::string_view line) {
  const std::size_t s = bytes::SjisPos(line, kOpenBracket);
  const std::size_t e = bytes::SjisPos(line, kCloseBracket);
  const Number n = ReadNumber(s > 0 ? Between(line, 4, s - 1) : bytes::From(line, 4));
  const bool names_a_board = n.valid && ArticleIndex::IsBoardNumber(n.value);
  if (s == 0 && !names_a_board) return;
  if (!names_a_board) {
    parse.board = ArticleIndex::kNoBoard;
    return;
  }
  parse.board = static_cast<std::int16_t>(n.value);
  BoardEntry& board = parse.index.Board(parse.board);
  board.BoardNumber = parse.board;
  board.BoardTitle = s > 0 ? Between(line, s + 1, e) : std::string_view();
}

// A board with the title of an earlier board is that board: its entry is
// cleared and its messages go to the first earlier board of that title.
void FoldSameTitle(NetCookParse& parse) {
  if (!parse.OnBoard()) return;
  for (int j = 1; j < parse.board; ++j) {
    if (parse.index.Board(j).BoardTitle == parse.index.Board(parse.board).BoardTitle) {
      BoardEntry& folded = parse.index.Board(parse.board);
      folded.BoardNumber = 0;
      folded.BoardTitle.Clear();
      folded.BoardId.Clear();
      parse.board = static_cast<std::int16_t>(j);
      return;
    }
  }
}

void SetSlotBoard(NetCookParse& parse, int meant) {
  if (!parse.OnBoard()) return;
  parse.index.Entry(meant).Board = parse.board;
  if (parse.index.MaxBoard < parse.board) parse.index.MaxBoard = parse.board;
}

void ReadLine(NetCookParse& parse, std::string_view line) {
  const int meant = parse.slot;
  if (IsSeparator(line)) parse.state = Header::kSeparatorRead;
  if (IsHeaderLine(parse, line)) ReadHeaderLine(parse, line, meant);
  if (IsReplyLine(parse, line)) ReadReplyLine(parse, line, meant);
  if (ExpectsSizeLine(parse)) {
    if (std::size_t b = SizeUnitAt(line, "bytes ", 3, 10)) ReadSizeLine(parse, line, meant, b);
  }
  if (ExpectsSizeLine(parse)) {
    if (std::size_t b = SizeUnitAt(line, "KB ", 11, 16)) ReadSizeLine(parse, line, meant, b);
  }
  if (IsEndOfBoards(line)) parse.board = 0;
  if (IsBoardLine(line)) ReadBoardLine(parse, line);
  FoldSameTitle(parse);
  SetSlotBoard(parse, meant);
}

}  // namespace

void ParseNetCookLog(LineReader& log, HostCode, ArticleIndex& index) {
  NetCookParse parse{.index = index};
  index.ReadPointerCount = 1;
  index.MaxBoard = 0;
  ForEachLogLine(
      log, [&] { return parse.slot > ArticleIndex::kMaxArticles; },
      [&](std::string_view line, std::int64_t line_number) {
        parse.line_number = static_cast<std::int32_t>(line_number);
        ReadLine(parse, line);
      });
  index.ArticleCount = static_cast<std::int16_t>(parse.slot - 1);
}
