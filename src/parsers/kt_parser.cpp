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
// a KTCBBS board title from a date line gets in front; the post count tells
// which the log is, so the parser keeps the board table both ways until
// Finish.
#include "parsers/kt_parser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/number.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the quick filters are built from them.
constexpr FilterRow kCountedPrivateHeader{1, "Private M"};
constexpr FilterRow kKtcPrompt{1, "MAIN Command>"};
constexpr FilterRow kBaseNoteHeader{1, "Basenote Info"};
constexpr FilterRow kBaseNoteDateLine{25, "Category "};
constexpr FilterRow kPrivateHeader{1, "Private Me"};
constexpr FilterRow kPublicHeader{1, "Message  #"};
constexpr FilterRow kDateLine{1, "Time:"};
constexpr FilterRow kSubjectLine{1, "Subj:"};
constexpr FilterRow kReadPointerLine{1, "日付が"};
constexpr FilterRow kBoardListStatuses[] = {{50, "未読な"}, {50, "No mes"}, {50, "検索中"}};

// Every rule of the post count needs one of these literals at its position,
// and every rule of the parser one of those after them.
constexpr LineFilter kCountRules = {
    kCountedPrivateHeader, kPublicHeader, kKtcPrompt, kBaseNoteHeader, kBaseNoteDateLine,
};

}  // namespace

constinit const LineFilter KtFamily::kCountFilter = kCountRules;
constinit const LineFilter KtFamily::kFilter = {
    LineFilter(kCountRules,
               {kPrivateHeader, kPublicHeader, kDateLine, kSubjectLine, kReadPointerLine}),
    kBoardListStatuses,
};

namespace {

// --- the post count ---

bool IsCountedPrivateHeader(std::string_view line) { return Holds(line, kCountedPrivateHeader); }
bool IsKtcPrompt(std::string_view line) { return Holds(line, kKtcPrompt); }
bool IsBaseNoteHeader(std::string_view line) { return Holds(line, kBaseNoteHeader); }
bool IsBaseNoteDateLine(std::string_view line) { return Holds(line, kBaseNoteDateLine); }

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

bool IsPrivateHeader(std::string_view line) { return Holds(line, kPrivateHeader); }

bool IsPublicHeader(std::string_view line) {
  return Holds(line, kPublicHeader) && bytes::Is(line, 16, "is from:");
}

bool IsBoardListLine(std::string_view line) {
  return std::ranges::any_of(kBoardListStatuses,
                             [line](const FilterRow& status) { return Holds(line, status); });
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

// The number a response title "Re(n)..." answers: the bytes from position 4
// up to the first ")"; 0 without a ")".
std::int32_t AnsweredNumber(std::string_view title) {
  const long long close = static_cast<long long>(bytes::Pos(title, ')'));
  if (close == 0) return 0;
  return Number16(Span(title, 4, close - 4));
}

// The board-list title: the 33 bytes from 16, followed by a "･", up to and
// including the first blank directly followed by "･"; so a title that fills
// its column without a trailing blank is left empty.
std::string_view BoardListTitle(std::string_view line) {
  std::string column = std::string(bytes::At(line, 16, 33)) + "･";
  std::size_t end = column.find(" ･");
  return end == std::string::npos ? std::string_view() : bytes::At(line, 16, end + 1);
}

}  // namespace

void KtPostCount::Feed(std::string_view line) {
  if (IsCountedPrivateHeader(line)) {
    Add(1);
  } else if (IsPublicHeader(line)) {
    Add(1);
  }
  if (IsKtcPrompt(line)) host_type_ = HostCode::KTC;
  if (IsBaseNoteHeader(line)) Add(1);
  if (IsBaseNoteDateLine(line)) Add(-1);
}

// --- the board table, read both ways ---

void KtBoardReading::RaiseMaxBoard(std::int16_t board) {
  if (board > max_board) max_board = board;
}

// Board 0 is the mail board and stays "メール": a date line whose board
// number is unreadable files its message there but does not retitle it.
void KtBoardReading::TitleFromDateLine(std::int16_t board, std::string_view title) {
  if (board != 0) {
    ShortText<34>& text = boards[static_cast<std::size_t>(board)].BoardTitle;
    text = ktc ? " " : "";
    text += title;
  }
  RaiseMaxBoard(board);
}

// A board a header has titled keeps the header's title.
void KtBoardReading::BoardListEntry(std::int16_t n, std::string_view id, std::string_view title) {
  BoardEntry& board = boards[static_cast<std::size_t>(n)];
  if (board.Known()) return;
  board.BoardNumber = n;
  board.BoardId = id;
  board.BoardTitle = title;
  RaiseMaxBoard(n);
}

// --- the parser ---

KtParser::KtParser(ArticleIndex& index) : ArticleSlots(index) {
  for (std::int16_t n = 0; n < ArticleIndex::kBoards; ++n) {
    kt_.boards[static_cast<std::size_t>(n)] = index.Board(n);
  }
  kt_.max_board = index.MaxBoard;
  ktc_ = kt_;
  ktc_.ktc = true;
}

bool KtParser::IsDateLine(std::string_view line) const {
  if (!Holds(line, kDateLine)) return false;
  return (state_ == HeaderState::kPublicHeader && bytes::Is(line, 25, "Sec")) ||
         state_ == HeaderState::kPrivateHeader;
}

bool KtParser::IsSubjectLine(std::string_view line) const {
  return Holds(line, kSubjectLine) &&
         (state_ == HeaderState::kPublicDated || state_ == HeaderState::kPrivateDated);
}

bool KtParser::IsReadPointerLine(std::string_view line) const {
  return index_.ReadPointerCount < ArticleIndex::kReadPointers && Holds(line, kReadPointerLine) &&
         bytes::Is(line, 38, "読みま");
}

// Rule 1: W is the text between "from:" plus one byte and " to:".
void KtParser::ReadPrivateHeader(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Number = private_count_;
  entry.LogLine = static_cast<std::int32_t>(line_number_);
  const long long from = static_cast<long long>(bytes::Pos(line, "from:"));
  const long long to = static_cast<long long>(bytes::Pos(line, " to:"));
  SenderAndHandle who = SplitAtBlank(Span(line, from + 6, to - from - 6));
  entry.Handle = who.handle;
  entry.Sender = who.sender;
  state_ = HeaderState::kPrivateHeader;
  private_count_ = static_cast<std::int16_t>(private_count_ + 1);
}

// Rule 2: W is the 24 bytes two positions after the first ":" (that of
// "is from:"); the handle is kept to 14 bytes.
void KtParser::ReadPublicHeader(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Number = Number16(bytes::At(line, 11, 4));
  const std::size_t colon = bytes::Pos(line, ':');
  SenderAndHandle who = SplitAtBlank(bytes::At(line, colon + 2, 24));
  entry.Handle = bytes::First(who.handle, 14);
  entry.Sender = who.sender;
  entry.LogLine = static_cast<std::int32_t>(line_number_);
  state_ = HeaderState::kPublicHeader;
}

// Rule 3. A public message on a board outside 0 to 99 has no place in the
// board table, and an article filed under a wrong board would send its
// responses there, so its date line is passed over like one without "Sec":
// the message stays undated, and its slot goes to the next header.
void KtParser::ReadDateLine(std::string_view line) {
  ArticleEntry& entry = Slot();
  if (state_ == HeaderState::kPrivateHeader) {
    entry.Date = bytes::At(line, 7, 17);
    entry.Board = 0;
    state_ = HeaderState::kPrivateDated;
    return;
  }
  BoardOnDateLine on = ReadBoardOnDateLine(line);
  if (!ArticleIndex::IsBoardNumber(on.board)) return;
  entry.Date = bytes::At(line, 7, 17);
  entry.Board = on.board;
  kt_.TitleFromDateLine(on.board, on.title);
  ktc_.TitleFromDateLine(on.board, on.title);
  state_ = HeaderState::kPublicDated;
}

// Rule 4: the message is complete.
void KtParser::ReadSubjectLine(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Title = bytes::From(line, 7);
  const bool response = state_ == HeaderState::kPublicDated && bytes::Begins(entry.Title, "Re");
  entry.ResTo = response ? AnsweredNumber(entry.Title) : entry.Number;
  state_ = HeaderState::kIdle;
  ++slot_;
}

// Rule 5: at most 15 dates come from the log; finishing fills the next slot.
void KtParser::ReadReadPointer(std::string_view line) {
  index_.ReadPointer(index_.ReadPointerCount) = bytes::At(line, 8, 17);
  index_.ReadPointerCount = static_cast<std::int16_t>(index_.ReadPointerCount + 1);
}

// Rule 6. A line for a board outside 0 to 99 is passed over.
void KtParser::ReadBoardListEntry(std::string_view line) {
  const std::int16_t n = Number16(bytes::At(line, 1, 4));
  if (bytes::ByteIs(line, 7, '#') || !ArticleIndex::IsBoardNumber(n)) return;
  const std::string_view id = bytes::Before(bytes::At(line, 7, 9), ' ');
  const std::string_view title = BoardListTitle(line);
  kt_.BoardListEntry(n, id, title);
  ktc_.BoardListEntry(n, id, title);
}

void KtParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = line_number;
  if (IsPrivateHeader(line)) ReadPrivateHeader(line);
  if (IsPublicHeader(line)) ReadPublicHeader(line);
  if (IsDateLine(line)) ReadDateLine(line);
  if (IsSubjectLine(line)) ReadSubjectLine(line);
  if (IsReadPointerLine(line)) ReadReadPointer(line);
  if (IsBoardListLine(line)) ReadBoardListEntry(line);
}

void KtParser::Finish(HostCode host_type) {
  const KtBoardReading& kept = host_type == HostCode::KTC ? ktc_ : kt_;
  for (std::int16_t n = 0; n < ArticleIndex::kBoards; ++n) {
    index_.Board(n) = kept.boards[static_cast<std::size_t>(n)];
  }
  index_.MaxBoard = kept.max_board;
}
