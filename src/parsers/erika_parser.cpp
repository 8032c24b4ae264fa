// The 絵理香Ｋ版 log parser (HostType "ERIK").
//
// The host groups its boards in levels and lists messages thread by thread.
// The lines the parser knows, positions counting from 1:
//
//   (BD>12\...            echo of the level command: the level text is the
//                         part of bytes 5-7 before their "\"
//   (BJ\12)...            echo of the jump command: the level text is the part
//                         of bytes 5-7 before their ")"
//   MAIN> [?]=MENU  -->   a command prompt (also BJ>, BM>, WHO>, BRN>, BXN>,
//                         CALL>, MODE>, FM>, FJ>, BOARD [ and FXN>): the level
//                         text is emptied
//   0012 96/12/24 21:30 USR01234 (ゆうき) 件名
//                         mail line: number 1-4, date 6-19 ("/" at 8 and 11,
//                         ":" at 17), the sender's id from 21 up to a blank,
//                         "(" at 30 or 31, ")" at 38 or 39, the subject from
//                         two bytes after the first ")"
//   05 * 0034 96/12/24 21:30 ...  title from 39
//                         thread line, form A: board number 1-2, thread
//                         number 6-9, "/" at 13 and 16, ":" at 22
//   05 0034 96/12/24 21:30 ...    title from 37
//                         thread line, form B: board number 1-2, thread
//                         number 4-7, "/" at 11 and 14, ":" at 20
//   96/12/24 21:30:05 USR01234 ...
//                         message line: date 1-17, the sender's id 19-27 up
//                         to a blank (blanks at 9, 18 and 27)
//
// A thread line names the board (level text + "\" + the two-digit number)
// and the thread; the first message line after it is the thread's first
// message, and every further message line is the next message of the thread
// (or, after a mail line, of that mail). A message is numbered thread × 10000
// + its place after the first message, and answers the first one.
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

// What a message line continues.
enum class Thread {
  kNone,       // nothing yet: no thread or mail line has been read
  kOpen,       // a thread line waits for its first message line
  kFollowing,  // further messages of the previous slot's thread or mail
  kNoRoom,     // a thread of a board the BoardTable has no slot left for
};

struct ErikaParse {
  ArticleIndex& index;
  int slot = 1;
  ShortText<3> level{};
  Thread thread = Thread::kNone;
  std::int32_t line_number = 0;
};

constexpr std::string_view kCommandPrompts[] = {
    "BJ>", "BM>", "WHO>", "BRN>", "BXN>", "CALL>", "MODE>", "FM>", "FJ>", "MAIN>", "BOARD [", "FXN>",
};

// The layout of a thread line: where its thread number and title stand.
struct ThreadForm {
  std::size_t number_at;
  std::size_t title_at;
};
constexpr ThreadForm kFormA{.number_at = 6, .title_at = 39};
constexpr ThreadForm kFormB{.number_at = 4, .title_at = 37};

bool IsLevelLine(std::string_view line) { return bytes::Is(line, 1, "(BD>"); }
bool IsJumpLine(std::string_view line) { return bytes::Is(line, 1, "(BJ\\"); }

bool IsCommandPrompt(std::string_view line) {
  for (std::string_view prompt : kCommandPrompts) {
    if (bytes::Begins(line, prompt)) return true;
  }
  return false;
}

bool IsMailLine(std::string_view line) {
  return bytes::ByteIs(line, 8, '/') && bytes::ByteIs(line, 11, '/') &&
         (bytes::ByteIs(line, 30, '(') || bytes::ByteIs(line, 31, '(')) &&
         (bytes::ByteIs(line, 38, ')') || bytes::ByteIs(line, 39, ')')) &&
         bytes::ByteIs(line, 17, ':');
}

bool IsThreadLineA(std::string_view line) {
  return bytes::ByteIs(line, 13, '/') && bytes::ByteIs(line, 16, '/') &&
         bytes::ByteIs(line, 22, ':');
}

bool IsThreadLineB(std::string_view line) {
  return bytes::ByteIs(line, 11, '/') && bytes::ByteIs(line, 14, '/') &&
         bytes::ByteIs(line, 20, ':');
}

bool IsMessageLine(std::string_view line) {
  return bytes::ByteIs(line, 3, '/') && bytes::ByteIs(line, 6, '/') &&
         bytes::ByteIs(line, 9, ' ') && bytes::ByteIs(line, 18, ' ') &&
         bytes::ByteIs(line, 27, ' ') && bytes::ByteIs(line, 12, ':') &&
         bytes::ByteIs(line, 15, ':');
}

// The slot after `meant` is the next free one. Setting it (rather than adding
// one) keeps a line that happens to match two completing rules from leaving
// an empty slot behind.
void Complete(ErikaParse& parse, int meant, Thread next) {
  parse.slot = meant + 1;
  parse.thread = next;
}

// The board of a thread line. A board met before in the log (its thread list
// shown again after another board) is the same board, and the entry
// MaxBoard + 1 that the line would have opened is left cleared (BoardNumber
// 0, no id, no title); a new one opens board MaxBoard + 1, numbered
// 100 × level + nn for the composer. When all 99 boards are taken the result
// is kNoBoard and nothing is written: filing the thread under another board
// would send its answers to the wrong board.
std::int16_t BoardOfThread(ArticleIndex& index, std::string_view level, std::string_view nn) {
  ShortText<17> id = level;
  id += "\\";
  id += nn;
  const int k = index.MaxBoard + 1;
  for (int j = 1; j <= index.MaxBoard && ArticleIndex::IsBoardNumber(j); ++j) {
    if (index.Board(j).BoardId != id) continue;
    if (ArticleIndex::IsBoardNumber(k)) index.Board(k) = BoardEntry{};
    return static_cast<std::int16_t>(j);
  }
  if (k < 1 || !ArticleIndex::IsBoardNumber(k)) return ArticleIndex::kNoBoard;
  BoardEntry& board = index.Board(k);
  // At most 999 × 100 + 99: no overflow; kept to 16 bits as the host's field.
  board.BoardNumber = static_cast<std::int16_t>(NumberValue(nn) + 100 * NumberValue(level));
  board.BoardId = id;
  board.BoardTitle = "階層 \\";
  board.BoardTitle += level;
  board.BoardTitle += " ボード#";
  board.BoardTitle += nn;
  return static_cast<std::int16_t>(k);
}

void ReadThreadLine(ErikaParse& parse, std::string_view line, int meant, ThreadForm form) {
  const std::int16_t board = BoardOfThread(parse.index, parse.level.view(), bytes::At(line, 1, 2));
  if (board == ArticleIndex::kNoBoard) {
    parse.thread = Thread::kNoRoom;
    return;
  }
  ArticleEntry& entry = parse.index.Entry(meant);
  entry.Board = board;
  if (parse.index.MaxBoard < board) parse.index.MaxBoard = board;
  // A four-byte thread number is at most 9999: × 10000 fits in 32 bits.
  const std::int64_t root = std::int64_t{NumberValue(bytes::At(line, form.number_at, 4))} * 10000;
  entry.Number = static_cast<std::int32_t>(root);
  entry.ResTo = entry.Number;
  entry.Title = bytes::From(line, form.title_at);
  parse.thread = Thread::kOpen;
}

// The mail list shows the time to the minute and the sender's id follows at
// 21; the Date is the 17 bytes from position 6 as they stand, so it ends in
// a blank and the id's first two bytes. Compared as a text, that blank sorts
// a mail before the messages of the same minute.
ShortText<17> MailDate(std::string_view line) { return bytes::At(line, 6, 17); }

void ReadMailLine(ErikaParse& parse, std::string_view line, int meant) {
  ArticleEntry& entry = parse.index.Entry(meant);
  entry.Board = 0;
  entry.Number = NumberValue(bytes::At(line, 1, 4));
  entry.Date = MailDate(line);
  entry.Handle = bytes::BeforeOrEmpty(bytes::At(line, 21, 9), ' ');
  entry.Sender = entry.Handle.view();
  entry.Title = bytes::From(line, bytes::Pos(line, ')') + 2);
  entry.LogLine = parse.line_number;
  Complete(parse, meant, Thread::kFollowing);
}

void ReadMessageLine(ErikaParse& parse, std::string_view line, int meant) {
  ArticleEntry& entry = parse.index.Entry(meant);
  switch (parse.thread) {
    case Thread::kOpen:
      break;
    case Thread::kFollowing: {
      if (meant <= 1) return;
      const ArticleEntry& previous = parse.index.Entry(meant - 1);
      entry.Board = previous.Board;
      entry.Number = previous.Number + 1;  // at most 370 places past a thread
      entry.ResTo = previous.ResTo;
      entry.Title = previous.Title;
      break;
    }
    case Thread::kNone:    // before any thread or mail: nothing to belong to
    case Thread::kNoRoom:  // a board that found no slot
      return;
  }
  entry.Date = bytes::At(line, 1, 17);
  entry.Handle = bytes::Before(bytes::At(line, 19, 9), ' ');
  entry.Sender = entry.Handle.view();
  entry.LogLine = parse.line_number;
  Complete(parse, meant, Thread::kFollowing);
}

void ReadLine(ErikaParse& parse, std::string_view line) {
  const int meant = parse.slot;
  if (IsLevelLine(line)) parse.level = bytes::BeforeOrEmpty(bytes::At(line, 5, 3), '\\');
  if (IsJumpLine(line)) parse.level = bytes::BeforeOrEmpty(bytes::At(line, 5, 3), ')');
  if (IsCommandPrompt(line)) parse.level.Clear();
  if (IsMailLine(line)) ReadMailLine(parse, line, meant);
  if (IsThreadLineA(line)) ReadThreadLine(parse, line, meant, kFormA);
  if (IsThreadLineB(line)) ReadThreadLine(parse, line, meant, kFormB);
  if (IsMessageLine(line)) ReadMessageLine(parse, line, meant);
}

}  // namespace

void ParseErikaLog(LineReader& log, HostCode, ArticleIndex& index) {
  ErikaParse parse{.index = index};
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
