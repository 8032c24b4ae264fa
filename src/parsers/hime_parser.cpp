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

enum class HeaderState { Idle, HeaderRead, Titled };

constexpr std::size_t kSenderFieldAt = 22;
constexpr std::size_t kSenderFieldSize = 30;
constexpr std::size_t kHandleFieldSize = 24;

bool IsHeaderLine(std::string_view line) { return bytes::Is(line, 1, "MsgNo."); }
bool IsTitleLine(std::string_view line, HeaderState state) {
  return bytes::Is(line, 1, "Title:") && state == HeaderState::HeaderRead;
}
bool IsDateLine(std::string_view line, HeaderState state) {
  return bytes::Is(line, 1, "Date ") && state == HeaderState::Titled;
}
bool IsMailSectionLine(std::string_view line) {
  return bytes::Is(line, 1, ">>>") && bytes::Is(line, 16, "] 電子メール");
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

class HimeParser {
 public:
  explicit HimeParser(ArticleIndex& index) : index_(index) {
    index_.ReadPointerCount = 1;
    index_.MaxBoard = 0;
  }

  void Read(std::string_view line, std::int64_t line_number) {
    ArticleEntry& entry = index_.Entry(slot_);
    if (IsHeaderLine(line)) ReadHeader(line, line_number, entry);
    if (IsTitleLine(line, state_)) ReadTitle(line, entry);
    if (IsDateLine(line, state_)) ReadDate(line, entry);
    if (IsMailSectionLine(line)) EnterBoard(0, entry);
    if (IsIrisBoardLine(line)) EnterBoard(EnterIrisBoard(line, index_), entry);
  }

  bool Full() const { return slot_ > ArticleIndex::kMaxArticles; }
  std::int16_t Count() const { return static_cast<std::int16_t>(slot_ - 1); }

 private:
  void ReadHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry) {
    entry.Number = Number16(bytes::At(line, 7, 5));
    const std::string_view field = bytes::At(line, kSenderFieldAt, kSenderFieldSize);
    const std::size_t slash = bytes::Pos(field, '/');
    entry.Sender = field.substr(0, slash);  // the "/" belongs to the sender id
    entry.Handle = TrimmedHandle(bytes::At(field, slash + 1, kHandleFieldSize));
    // The article begins one line above its header.
    entry.LogLine = static_cast<std::int32_t>(line_number - 1);
    state_ = HeaderState::HeaderRead;
  }

  void ReadTitle(std::string_view line, ArticleEntry& entry) {
    entry.Title = bytes::From(line, 7);
    entry.ResTo = IrisResTo(entry.Title, entry.Number);
    entry.Board = current_board_;
    state_ = HeaderState::Titled;
  }

  void ReadDate(std::string_view line, ArticleEntry& entry) {
    entry.Date = bytes::At(line, 8, 17);
    state_ = HeaderState::Idle;
    // A message on a board past 99 has no board slot to go to: its slot is
    // given to the next message instead.
    if (entry.Board == ArticleIndex::kNoBoard) {
      index_.ResetEntry(slot_);
      return;
    }
    ++slot_;
  }

  // A board line or the mail section line between a message's title and its
  // date moves that message too.
  void EnterBoard(std::int16_t board, ArticleEntry& entry) {
    current_board_ = board;
    entry.Board = board;
  }

  ArticleIndex& index_;
  std::int16_t slot_ = 1;
  HeaderState state_ = HeaderState::Idle;
  std::int16_t current_board_ = 0;
};

}  // namespace

void ParseHimeLog(LineReader& log, HostCode /*host_type*/, ArticleIndex& index) {
  HimeParser parser(index);
  ForEachLogLine(
      log, [&] { return parser.Full(); },
      [&](std::string_view line, std::int64_t line_number) { parser.Read(line, line_number); });
  index.ArticleCount = parser.Count();
}
