// The KTBBS / KTCBBS log parser (HostType "KT" or "KTC").
//
// A KT host shows a message as three lines, a header, a date line and a
// subject line, followed by the text (positions are byte positions from 1):
//
//   public header    1-10 "Message  #", 11-14 message number, 16-23 "is from:",
//                    from 25: sender id, one blank, handle
//   private header   1-10 "Private Me"; somewhere "from:", one byte, sender
//                    id, one blank, handle, then " to:"
//   date line        1-5 "Time:", 7-23 date YY/MM/DD hh:mm:ss; on public
//                    messages 25-27 "Sec" and from 33 the board number,
//                    ": " and the board title
//   subject line     1-5 "Subj:", from 7 the title; a response's title is
//                    "Re", one byte, the number answered, ")" ...
//
// Besides messages the log holds the host's read-pointer lines (1-6
// "日付が", 8-24 the date it shows messages from, 38-43 "読みま") and its
// board list (1-4 board number, 7-15 board id, 16-48 board title, both
// blank-padded, 50-55 "未読な", "No mes" or "検索中"; "#" at 7 marks a line
// that is not a board).
//
// Every line is tried against the rules in that order: private header,
// public header, date line, subject line, read pointer, board-list entry. A
// message takes its slot once its subject line is read; an unfinished one
// is overwritten by the next header. After 370 messages the rest of the log
// is read but not examined. KTBBS and KTCBBS differ here only in the blank
// a KTCBBS board title from a date line gets in front.
#include <cstdint>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/log_lines.h"
#include "parsers/parsers.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/number.h"

namespace {

enum class HeaderState { kIdle, kPublicHeader, kPublicDated, kPrivateHeader, kPrivateDated };

struct KtParse {
  ArticleIndex& index;
  bool ktc;                       // a KTCBBS log
  std::int16_t slot = 1;          // the slot being filled
  HeaderState state = HeaderState::kIdle;
  std::int16_t private_count = 1;  // numbers the private messages
  std::int64_t line_number = 0;  // wider than LogLine: never wraps on a huge log

  ArticleEntry& Entry() { return index.Entry(slot); }
};

// Splits "sender-id handle" at its first blank; without a blank the whole
// text is the handle.
struct SenderAndHandle {
  std::string_view sender;
  std::string_view handle;
};
SenderAndHandle SplitAtBlank(std::string_view text) {
  std::size_t blank = bytes::Pos(text, ' ');
  if (blank == 0) return {.sender = {}, .handle = text};
  return {.sender = text.substr(0, blank - 1), .handle = text.substr(blank)};
}

// The count bytes from position p, empty for a count of zero or less.
std::string_view Span(std::string_view text, long long p, long long count) {
  if (count <= 0 || p < 1) return {};
  return bytes::At(text, static_cast<std::size_t>(p), static_cast<std::size_t>(count));
}

// --- rule predicates, one per line kind of the host's layout ---

bool IsPrivateHeader(std::string_view line) { return bytes::Is(line, 1, "Private Me"); }

bool IsPublicHeader(std::string_view line) {
  return bytes::Is(line, 1, "Message  #") && bytes::Is(line, 16, "is from:");
}

bool IsDateLine(std::string_view line, HeaderState state) {
  if (!bytes::Is(line, 1, "Time:")) return false;
  return (state == HeaderState::kPublicHeader && bytes::Is(line, 25, "Sec")) ||
         state == HeaderState::kPrivateHeader;
}

bool IsSubjectLine(std::string_view line, HeaderState state) {
  return bytes::Is(line, 1, "Subj:") &&
         (state == HeaderState::kPublicDated || state == HeaderState::kPrivateDated);
}

bool IsReadPointerLine(std::string_view line, const ArticleIndex& index) {
  return index.ReadPointerCount < ArticleIndex::kReadPointers && bytes::Is(line, 1, "日付が") &&
         bytes::Is(line, 38, "読みま");
}

bool IsBoardListLine(std::string_view line) {
  std::string_view status = bytes::At(line, 50, 6);
  return status == "未読な" || status == "No mes" || status == "検索中";
}

// --- rule actions ---

void RaiseMaxBoard(ArticleIndex& index, std::int16_t board) {
  if (board > index.MaxBoard) index.MaxBoard = board;
}

// Rule 1: W is the text between "from:" plus one byte and " to:".
void ReadPrivateHeader(std::string_view line, KtParse& parse) {
  ArticleEntry& entry = parse.Entry();
  entry.Number = parse.private_count;
  entry.LogLine = static_cast<std::int32_t>(parse.line_number);
  const long long from = static_cast<long long>(bytes::Pos(line, "from:"));
  const long long to = static_cast<long long>(bytes::Pos(line, " to:"));
  SenderAndHandle who = SplitAtBlank(Span(line, from + 6, to - from - 6));
  entry.Handle = who.handle;
  entry.Sender = who.sender;
  parse.state = HeaderState::kPrivateHeader;
  parse.private_count = static_cast<std::int16_t>(parse.private_count + 1);
}

// Rule 2: W is the 24 bytes two positions after the first ":" (that of
// "is from:"); the handle is kept to 14 bytes.
void ReadPublicHeader(std::string_view line, KtParse& parse) {
  ArticleEntry& entry = parse.Entry();
  entry.Number = Number16(bytes::At(line, 11, 4));
  const std::size_t colon = bytes::Pos(line, ':');
  SenderAndHandle who = SplitAtBlank(bytes::At(line, colon + 2, 24));
  entry.Handle = bytes::First(who.handle, 14);
  entry.Sender = who.sender;
  entry.LogLine = static_cast<std::int32_t>(parse.line_number);
  parse.state = HeaderState::kPublicHeader;
}

struct BoardOnDateLine {
  std::int16_t board;
  std::string_view title;
};

// The 40 bytes from 33: the board number before the first ": ", the title
// from two positions after the first ":". A field without ": " has no board
// number in front of it, which reads as 0 like any unreadable number.
BoardOnDateLine ReadBoardOnDateLine(std::string_view line) {
  std::string_view field = bytes::At(line, 33, 40);
  return {.board = Number16(bytes::BeforeOrEmpty(field, ": ")),
          .title = bytes::From(field, bytes::Pos(field, ':') + 2)};
}

// Rule 3. A public message on a board outside 0 to 99 has no place in the
// board table, and an article filed under a wrong board would send its
// responses there, so its date line is passed over like one without "Sec":
// the message stays undated, and its slot goes to the next header.
void ReadDateLine(std::string_view line, KtParse& parse) {
  ArticleEntry& entry = parse.Entry();
  if (parse.state == HeaderState::kPrivateHeader) {
    entry.Date = bytes::At(line, 7, 17);
    entry.Board = 0;
    parse.state = HeaderState::kPrivateDated;
    return;
  }
  BoardOnDateLine on = ReadBoardOnDateLine(line);
  if (!ArticleIndex::IsBoardNumber(on.board)) return;
  entry.Date = bytes::At(line, 7, 17);
  entry.Board = on.board;
  // Board 0 is the mail board and stays "メール": a date line whose board
  // number is unreadable files its message there but does not retitle it.
  if (on.board != 0) {
    ShortText<34>& title = parse.index.Board(on.board).BoardTitle;
    title = parse.ktc ? " " : "";
    title += on.title;
  }
  RaiseMaxBoard(parse.index, on.board);
  parse.state = HeaderState::kPublicDated;
}

// The number a response title "Re(n)..." answers: the bytes from position 4
// up to the first ")"; 0 without a ")".
std::int32_t AnsweredNumber(std::string_view title) {
  const long long close = static_cast<long long>(bytes::Pos(title, ')'));
  if (close == 0) return 0;
  return Number16(Span(title, 4, close - 4));
}

// Rule 4: the message is complete.
void ReadSubjectLine(std::string_view line, KtParse& parse) {
  ArticleEntry& entry = parse.Entry();
  entry.Title = bytes::From(line, 7);
  const bool response = parse.state == HeaderState::kPublicDated && bytes::Begins(entry.Title, "Re");
  entry.ResTo = response ? AnsweredNumber(entry.Title) : entry.Number;
  parse.state = HeaderState::kIdle;
  parse.slot = static_cast<std::int16_t>(parse.slot + 1);
}

// Rule 5: at most 15 dates come from the log; finishing fills the next slot.
void ReadReadPointer(std::string_view line, ArticleIndex& index) {
  index.ReadPointer(index.ReadPointerCount) = bytes::At(line, 8, 17);
  index.ReadPointerCount = static_cast<std::int16_t>(index.ReadPointerCount + 1);
}

// The board-list title: the 33 bytes from 16, followed by a "･", up to and
// including the first blank directly followed by "･"; so a title that fills
// its column without a trailing blank is left empty.
std::string_view BoardListTitle(std::string_view line) {
  std::string column = std::string(bytes::At(line, 16, 33)) + "･";
  std::size_t end = column.find(" ･");
  return end == std::string::npos ? std::string_view() : bytes::At(line, 16, end + 1);
}

// Rule 6. A board a header has titled keeps the header's title; a line for a
// board outside 0 to 99 is passed over.
void ReadBoardListEntry(std::string_view line, ArticleIndex& index) {
  const std::int16_t n = Number16(bytes::At(line, 1, 4));
  if (bytes::ByteIs(line, 7, '#') || !ArticleIndex::IsBoardNumber(n) || index.Board(n).Known()) {
    return;
  }
  BoardEntry& board = index.Board(n);
  board.BoardNumber = n;
  board.BoardId = bytes::Before(bytes::At(line, 7, 9), ' ');
  board.BoardTitle = BoardListTitle(line);
  RaiseMaxBoard(index, n);
}

void ReadLine(std::string_view line, KtParse& parse) {
  if (IsPrivateHeader(line)) ReadPrivateHeader(line, parse);
  if (IsPublicHeader(line)) ReadPublicHeader(line, parse);
  if (IsDateLine(line, parse.state)) ReadDateLine(line, parse);
  if (IsSubjectLine(line, parse.state)) ReadSubjectLine(line, parse);
  if (IsReadPointerLine(line, parse.index)) ReadReadPointer(line, parse.index);
  if (IsBoardListLine(line)) ReadBoardListEntry(line, parse.index);
}

}  // namespace

void ParseKtLog(LineReader& log, HostCode host_type, ArticleIndex& index) {
  KtParse parse{.index = index, .ktc = host_type == HostCode::KTC};
  index.ReadPointerCount = 1;
  index.MaxBoard = 0;
  ForEachLogLine(
      log, [&] { return parse.slot > ArticleIndex::kMaxArticles; },
      [&](std::string_view line, std::int64_t line_number) {
        parse.line_number = line_number;
        ReadLine(line, parse);
      });
  index.ArticleCount = static_cast<std::int16_t>(parse.slot - 1);
}
