// The KTXmmm and mmmUP log parser (HostType "mmKS", "mmKN", "mmUS", "mmUN";
// the variants matter to the reader and the composer, not here).
//
// A log of these hosts holds board messages in note form and mail in field
// form. Boards carry no number: each board line opens the next board, and
// board messages go to the board entered last.
//
//   <CHAT>                      board line: "<" first, ">" last, under 20 bytes;
//                               the BoardId is what lies between the brackets
//   Note 12  雑談ボード         note line: "Note " at 1, the note number in the
//                               4 bytes from 6 up to their first blank
//   [ BASENOTE ]                base note: "[ BASENOTE" at 1, Number note*10000
//   [ RESPONSE 0002 ]           response: "RESPONSE" at 3, its number in the
//                               4 bytes from 12; Number note*10000 + response,
//                               answering the base note
//   Title: 雑談の続き           title line: "Title:" at 1, the title from 8
//   Subject: 続きの続き         subject line (optional, may repeat): "Subject:"
//                               at 1, from 10 it replaces the title
//   Bytes: 1234  Date : 09:30pm 06/01/93  Author: USR00034 (ゆうき)
//                               size-date-author line: completes the message;
//                               the date on a 12-hour clock follows "Date : ",
//                               the id and "(handle)" follow "Author: "
//
//   Number : 005                mail number: "Number :" at 1, 3 bytes from 10
//   Sender : USR00034 (ゆうき)  sender: id in the 8 bytes from 10, the handle
//                               from 20 to the byte before the last
//   Stamp  : 93/06/02 08:15:00  date: the 17 bytes from 10
//   Title  : 明日の件           title from 10; completes the mail (board 0)
//
// A message begins at its note line or mail number line (its LogLine); one
// that never completes leaves its slot to the next message. Note and mail
// numbers are 32-bit: a note number has at most three digits (or "$" and two
// hex digits, or a sign and two digits) and a response number at most four
// bytes, so note*10000 + response stays far inside 32 bits.
#include "parsers/mm_parser.h"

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
constexpr FilterRow kNoteLine{1, "Note "};
constexpr FilterRow kBaseNoteLine{1, "[ BASENOTE"};
constexpr FilterRow kResponseLine{3, "RESPONSE"};
constexpr FilterRow kTitleLine{1, "Title:"};
constexpr FilterRow kSubjectLine{1, "Subject:"};
constexpr FilterRow kSizeDateAuthorLine{1, "Bytes:"};
constexpr FilterRow kMailNumberLine{1, "Number :"};
constexpr FilterRow kMailSenderLine{1, "Sender :"};
constexpr FilterRow kMailStampLine{1, "Stamp  :"};
constexpr FilterRow kMailTitleLine{1, "Title  :"};
constexpr FilterRow kBoardLine{1, "<"};

// Every rule of the post count needs one of these literals at its position,
// and every rule of the parser one of those after them.
constexpr LineFilter kCountRules = {kMailNumberLine, kSubjectLine, kNoteLine};

}  // namespace

constinit const LineFilter MmFamily::kCountFilter = kCountRules;
constinit const LineFilter MmFamily::kFilter = {
    kCountRules,
    {kNoteLine, kBaseNoteLine, kResponseLine, kTitleLine, kSubjectLine, kSizeDateAuthorLine,
     kMailNumberLine, kMailSenderLine, kMailStampLine, kMailTitleLine, kBoardLine},
};

namespace {

constexpr std::int32_t kNoteFactor = 10000;

// The note number field: the 4 bytes from position 6 up to their first blank
// (none when they hold no blank, so a four-digit note is not a note line).
Number NoteNumberField(std::string_view line) {
  return ReadNumber(bytes::BeforeOrEmpty(bytes::At(line, 6, 4), ' '));
}

bool IsNoteLine(std::string_view line) { return Holds(line, kNoteLine); }
bool IsBaseNoteLine(std::string_view line) { return Holds(line, kBaseNoteLine); }
bool IsResponseLine(std::string_view line) { return Holds(line, kResponseLine); }
bool IsTitleLine(std::string_view line) { return Holds(line, kTitleLine); }
bool IsSubjectLine(std::string_view line) { return Holds(line, kSubjectLine); }
bool IsSizeDateAuthorLine(std::string_view line) { return Holds(line, kSizeDateAuthorLine); }
bool IsMailNumberLine(std::string_view line) { return Holds(line, kMailNumberLine); }
bool IsMailSenderLine(std::string_view line) { return Holds(line, kMailSenderLine); }
bool IsMailStampLine(std::string_view line) { return Holds(line, kMailStampLine); }
bool IsMailTitleLine(std::string_view line) { return Holds(line, kMailTitleLine); }
bool IsBoardLine(std::string_view line) {
  return line.size() < 20 && Holds(line, kBoardLine) && bytes::Ends(line, ">");
}

// The n bytes of `text` that begin `offset` positions after the first byte of
// the first `mark`. A missing mark stands at position 0, so the bytes are
// then taken from position `offset`.
std::string_view AfterMark(std::string_view text, std::string_view mark, std::size_t offset,
                           std::size_t n) {
  return bytes::At(text, bytes::Pos(text, mark) + offset, n);
}

// The hour of a 12-hour clock field "hh:mmam" / "hh:mmpm" on the 24-hour
// clock: 12 is 0 (midnight, noon), "pm" adds 12. One digit gets a blank in
// front.
std::string Hour24(std::string_view clock) {
  std::int32_t hour = NumberValue(bytes::At(clock, 1, 2));
  if (hour == 12) hour = 0;
  if (bytes::Is(clock, 6, "pm")) hour += 12;
  std::string text = std::to_string(hour);
  return hour >= 0 && hour <= 9 ? " " + text : text;
}

// The date of a size-date-author line, "… Date : 09:30pm 06/01/93 …", in the
// index form YY/MM/DD hh:mm:00 (month and day as the host writes them). The
// month and day begin two bytes before the field's first "/" and the minutes
// at its first ":"; without them (or with a "/" in the field's first two
// bytes) there is nothing at that place and the piece is empty.
ShortText<17> NoteDate(std::string_view line) {
  const std::string_view field = AfterMark(line, "Date", 7, 16);  // "09:30pm 06/01/93"
  const std::size_t slash = bytes::Pos(field, '/');
  ShortText<17> date = slash > 2 ? bytes::At(field, slash - 2, 5) : std::string_view();
  date += " ";
  date += Hour24(field);
  const std::size_t colon = bytes::Pos(field, ':');
  if (colon > 0) date += bytes::At(field, colon, 3);  // ":" and the minutes
  date += ":00";
  // The year follows the line's first "/" by four positions (".../DD/YY").
  std::string dated(AfterMark(line, "/", 4, 2));
  dated += "/";
  dated += date.view();
  return dated;
}

// The author field "USR00034 (ゆうき)" after "Author: ".
struct Author {
  std::string_view sender;
  std::string_view handle;
};

// The field begins 8 bytes after the first byte of "Auth" (from position 8
// when the line has none). The id ends before the blank in front of "("; the
// handle runs from after "(" up to the last byte, the closing ")". Without a
// "(" the id is empty and the handle is the field but its last byte.
Author ReadAuthor(std::string_view line) {
  const std::string_view field = bytes::From(line, bytes::Pos(line, "Auth") + 8);
  const std::size_t open = bytes::Pos(field, '(');
  const std::string_view sender = open > 2 ? field.substr(0, open - 2) : std::string_view();
  const std::string_view handle =
      field.size() > open ? field.substr(open, field.size() - open - 1) : std::string_view();
  return {sender, handle};
}

// The mail sender id: the 8 bytes from position 10 up to their first blank;
// an id of all eight bytes fills the field and is taken whole.
std::string_view MailSenderId(std::string_view line) {
  const std::string_view field = bytes::At(line, 10, 8);
  return bytes::Before(field, ' ');
}

// The mail sender's handle: from position 20 to the byte before the last
// (the closing ")").
std::string_view MailHandle(std::string_view line) {
  const std::string_view rest = bytes::From(line, 20);
  return rest.empty() ? rest : rest.substr(0, rest.size() - 1);
}

// The two formats of an mm host: notes with subject lines ("S") or not ("N").
struct MmVariants {
  HostCode family;
  HostCode with_subjects;
  HostCode without_subjects;
};
constexpr MmVariants kMmVariants[] = {
    {.family = HostCode::mmK, .with_subjects = HostCode::mmKS, .without_subjects = HostCode::mmKN},
    {.family = HostCode::mmU, .with_subjects = HostCode::mmUS, .without_subjects = HostCode::mmUN},
};

// The variant of an mm family code; any other code (one settled already) stays.
HostCode MmVariant(HostCode code, bool with_subjects) {
  for (const MmVariants& row : kMmVariants) {
    if (row.family == code) return with_subjects ? row.with_subjects : row.without_subjects;
  }
  return code;
}

}  // namespace

void MmPostCount::Feed(std::string_view line) {
  const bool subject = IsSubjectLine(line);
  if (IsMailNumberLine(line)) {
    Add(1);
    marker_ = Marker::kAfterNumber;
  }
  if (subject && marker_ == Marker::kAfterNote) {
    host_type_ = MmVariant(host_type_, /*with_subjects=*/true);
  }
  if (subject && marker_ == Marker::kAfterNumber) Add(-1);
  if (IsNoteLine(line)) {
    Add(1);
    marker_ = Marker::kAfterNote;
  }
}

std::int16_t MmPostCount::Finish() {
  host_type_ = MmVariant(host_type_, /*with_subjects=*/false);
  return total_;
}

// Every rule is tried on the line, in this order, each seeing the state
// the earlier ones left.
void MmParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = static_cast<std::int32_t>(line_number);
  if (IsNoteLine(line)) NoteLine(line);
  if (IsBaseNoteLine(line) && state_ == MmState::kNoteRead) BaseNoteLine();
  if (IsResponseLine(line) && state_ == MmState::kNoteRead) ResponseLine(line);
  if (IsTitleLine(line) && state_ == MmState::kNoteKindRead) TitleLine(line);
  if (IsSubjectLine(line) && state_ == MmState::kNoteTitled) Slot().Title = bytes::From(line, 10);
  if (IsSizeDateAuthorLine(line) && state_ == MmState::kNoteTitled) SizeDateAuthorLine(line);
  if (IsMailNumberLine(line)) MailNumberLine(line);
  if (IsMailSenderLine(line) && state_ == MmState::kMailHeader) MailSenderLine(line);
  if (IsMailStampLine(line) && state_ == MmState::kMailSenderRead) MailStampLine(line);
  if (IsMailTitleLine(line) && state_ == MmState::kMailStamped) MailTitleLine(line);
  if (IsBoardLine(line)) BoardLine(line);
}

void MmParser::NoteLine(std::string_view line) {
  const Number note = NoteNumberField(line);
  if (!note.valid) return;
  note_ = note.value;
  Slot().LogLine = line_number_;
  state_ = MmState::kNoteRead;
}

void MmParser::BaseNoteLine() {
  Slot().Number = note_ * kNoteFactor;
  Slot().ResTo = Slot().Number;
  state_ = MmState::kNoteKindRead;
}

void MmParser::ResponseLine(std::string_view line) {
  const std::int32_t response = NumberValue(bytes::At(line, 12, 4));
  Slot().Number = note_ * kNoteFactor + response;
  Slot().ResTo = note_ * kNoteFactor;
  state_ = MmState::kNoteKindRead;
}

void MmParser::TitleLine(std::string_view line) {
  Slot().Title = bytes::From(line, 8);
  state_ = MmState::kNoteTitled;
}

void MmParser::SizeDateAuthorLine(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Date = NoteDate(line);
  const Author author = ReadAuthor(line);
  entry.Sender = author.sender;
  entry.Handle = author.handle;
  entry.Board = current_board_;
  state_ = MmState::kIdle;
  // A message of a board the BoardTable had no room for is not kept.
  if (current_board_ != ArticleIndex::kNoBoard) ++slot_;
}

void MmParser::MailNumberLine(std::string_view line) {
  ArticleEntry& entry = Slot();
  entry.Number = NumberValue(bytes::At(line, 10, 3));
  // ResTo keeps the slot's value (0 after the reset, or what a note message
  // that never completed left there); finishing turns a target outside the
  // board's numbers into the mail's own Number.
  entry.Board = 0;
  entry.LogLine = line_number_;
  state_ = MmState::kMailHeader;
}

void MmParser::MailSenderLine(std::string_view line) {
  Slot().Sender = MailSenderId(line);
  Slot().Handle = MailHandle(line);
  state_ = MmState::kMailSenderRead;
}

void MmParser::MailStampLine(std::string_view line) {
  Slot().Date = bytes::At(line, 10, 17);
  state_ = MmState::kMailStamped;
}

void MmParser::MailTitleLine(std::string_view line) {
  Slot().Title = bytes::From(line, 10);
  state_ = MmState::kIdle;
  ++slot_;
}

void MmParser::BoardLine(std::string_view line) {
  const std::string_view id = line.substr(1, line.size() - 2);
  std::string title = "ボード";
  title += id;
  current_board_ = OpenNumberedBoard(index_, id, title);
  // Shows only for a mail whose lines enclose the board line: a note
  // message takes the current board when it completes.
  if (current_board_ != ArticleIndex::kNoBoard) Slot().Board = current_board_;
}
