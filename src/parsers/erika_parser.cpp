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
#include "parsers/erika_parser.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "parsers/numbered_boards.h"
#include "platform/bytes.h"
#include "platform/number.h"
#include "platform/short_text.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them. The post count's rule
// is the whole line; the date lines are told by their first "/".
constexpr FilterRow kCountedSeparator{1, "--------------------------"};
constexpr FilterRow kLevelLine{1, "(BD>"};
constexpr FilterRow kJumpLine{1, "(BJ\\"};
constexpr FilterRow kCommandPrompts[] = {
    {1, "BJ>"},  {1, "BM>"}, {1, "WHO>"}, {1, "BRN>"},  {1, "BXN>"},    {1, "CALL>"},
    {1, "MODE>"}, {1, "FM>"}, {1, "FJ>"},  {1, "MAIN>"}, {1, "BOARD ["}, {1, "FXN>"},
};
constexpr FilterRow kMailDateSlash{8, "/"};
constexpr FilterRow kThreadDateSlashA{13, "/"};
constexpr FilterRow kThreadDateSlashB{11, "/"};
constexpr FilterRow kMessageDateSlash{3, "/"};

// The post count's rule needs this literal at its position, and every rule
// of the parser one of those after it: a level line, a command prompt, or
// the "/" of a mail line, a thread line (either form) or a message line.
constexpr LineFilter kCountRules = {kCountedSeparator};

}  // namespace

constinit const LineFilter ErikaFamily::kCountFilter = kCountRules;
constinit const LineFilter ErikaFamily::kFilter = {
    LineFilter(kCountRules, {kLevelLine, kJumpLine, kMailDateSlash, kThreadDateSlashA,
                             kThreadDateSlashB, kMessageDateSlash}),
    kCommandPrompts,
};

namespace {

constexpr ErikaParser::ThreadForm kFormA{.number_at = 6, .title_at = 39};
constexpr ErikaParser::ThreadForm kFormB{.number_at = 4, .title_at = 37};

bool IsCountedSeparator(std::string_view line) { return line == kCountedSeparator.literal; }
bool IsLevelLine(std::string_view line) { return Holds(line, kLevelLine); }
bool IsJumpLine(std::string_view line) { return Holds(line, kJumpLine); }

bool IsCommandPrompt(std::string_view line) {
  return std::ranges::any_of(kCommandPrompts,
                             [line](const FilterRow& prompt) { return Holds(line, prompt); });
}

bool IsMailLine(std::string_view line) {
  return Holds(line, kMailDateSlash) && bytes::ByteIs(line, 11, '/') &&
         (bytes::ByteIs(line, 30, '(') || bytes::ByteIs(line, 31, '(')) &&
         (bytes::ByteIs(line, 38, ')') || bytes::ByteIs(line, 39, ')')) &&
         bytes::ByteIs(line, 17, ':');
}

bool IsThreadLineA(std::string_view line) {
  return Holds(line, kThreadDateSlashA) && bytes::ByteIs(line, 16, '/') &&
         bytes::ByteIs(line, 22, ':');
}

bool IsThreadLineB(std::string_view line) {
  return Holds(line, kThreadDateSlashB) && bytes::ByteIs(line, 14, '/') &&
         bytes::ByteIs(line, 20, ':');
}

bool IsMessageLine(std::string_view line) {
  return Holds(line, kMessageDateSlash) && bytes::ByteIs(line, 6, '/') &&
         bytes::ByteIs(line, 9, ' ') && bytes::ByteIs(line, 18, ' ') &&
         bytes::ByteIs(line, 27, ' ') && bytes::ByteIs(line, 12, ':') &&
         bytes::ByteIs(line, 15, ':');
}

// The board of a thread line, named by the level text, "\" and the two-digit
// board number. The same board listed again (its thread list shown again
// after another board) folds back into its first entry; a new one is
// numbered 100 × level + nn for the composer. When all 99 boards are taken
// the result is kNoBoard: filing the thread under another board would send
// its answers to the wrong board.
std::int16_t BoardOfThread(ArticleIndex& index, std::string_view level, std::string_view nn) {
  ShortText<17> id = level;
  id += "\\";
  id += nn;
  ShortText<34> title = "階層 \\";
  title += level;
  title += " ボード#";
  title += nn;
  // At most 999 × 100 + 99: no overflow; kept to 16 bits as the host's field.
  const auto number = static_cast<std::int16_t>(NumberValue(nn) + 100 * NumberValue(level));
  return OpenNumberedBoard(index, id.view(), title.view(), number);
}

// The mail list shows the time to the minute and the sender's id follows at
// 21; the Date is the 17 bytes from position 6 as they stand, so it ends in
// a blank and the id's first two bytes. Compared as a text, that blank sorts
// a mail before the messages of the same minute.
ShortText<17> MailDate(std::string_view line) { return bytes::At(line, 6, 17); }

}  // namespace

void ErikaPostCount::Feed(std::string_view line) {
  if (IsCountedSeparator(line)) Add(1);
}

// The slot after `meant` is the next free one. Setting it (rather than adding
// one) keeps a line that happens to match two completing rules from leaving
// an empty slot behind.
void ErikaParser::Complete(int meant, Thread next) {
  slot_ = meant + 1;
  thread_ = next;
}

void ErikaParser::ReadThreadLine(std::string_view line, int meant, ThreadForm form) {
  const std::int16_t board = BoardOfThread(index_, level_.view(), bytes::At(line, 1, 2));
  if (board == ArticleIndex::kNoBoard) {
    thread_ = Thread::kNoRoom;
    return;
  }
  ArticleEntry& entry = index_.Entry(meant);
  entry.Board = board;
  if (index_.MaxBoard < board) index_.MaxBoard = board;
  // A four-byte thread number is at most 9999: × 10000 fits in 32 bits.
  const std::int64_t root = std::int64_t{NumberValue(bytes::At(line, form.number_at, 4))} * 10000;
  entry.Number = static_cast<std::int32_t>(root);
  entry.ResTo = entry.Number;
  entry.Title = bytes::From(line, form.title_at);
  thread_ = Thread::kOpen;
}

void ErikaParser::ReadMailLine(std::string_view line, int meant) {
  ArticleEntry& entry = index_.Entry(meant);
  entry.Board = 0;
  entry.Number = NumberValue(bytes::At(line, 1, 4));
  entry.Date = MailDate(line);
  entry.Handle = bytes::BeforeOrEmpty(bytes::At(line, 21, 9), ' ');
  entry.Sender = entry.Handle.view();
  entry.Title = bytes::From(line, bytes::Pos(line, ')') + 2);
  entry.LogLine = line_number_;
  Complete(meant, Thread::kFollowing);
}

void ErikaParser::ReadMessageLine(std::string_view line, int meant) {
  ArticleEntry& entry = index_.Entry(meant);
  switch (thread_) {
    case Thread::kOpen:
      break;
    case Thread::kFollowing: {
      if (meant <= 1) return;
      const ArticleEntry& previous = index_.Entry(meant - 1);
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
  entry.LogLine = line_number_;
  Complete(meant, Thread::kFollowing);
}

void ErikaParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = static_cast<std::int32_t>(line_number);
  const int meant = slot_;
  if (IsLevelLine(line)) level_ = bytes::BeforeOrEmpty(bytes::At(line, 5, 3), '\\');
  if (IsJumpLine(line)) level_ = bytes::BeforeOrEmpty(bytes::At(line, 5, 3), ')');
  if (IsCommandPrompt(line)) level_.Clear();
  if (IsMailLine(line)) ReadMailLine(line, meant);
  if (IsThreadLineA(line)) ReadThreadLine(line, meant, kFormA);
  if (IsThreadLineB(line)) ReadThreadLine(line, meant, kFormB);
  if (IsMessageLine(line)) ReadMessageLine(line, meant);
}
