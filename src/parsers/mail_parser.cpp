// The Internet mail parser (HostType "MAIL").
//
// The collector's file holds the mails one after another, each with its
// header lines (Received:, Return-Path:, To:, ... which the parser passes
// over) and its body. Four header fields count, each by its name at the very
// start of a line:
//
//   Date: Tue, 24 Dec 1996 21:30:05 +0900   opens a mail: day at 12-13, month
//                                           name at 15-17, the year's last two
//                                           digits at 21-22, time at 24-31
//   From: ゆうき <yuki@example.jp>          the address between the brackets
//                                           is the sender, the name before
//                                           them the handle; without brackets
//                                           the sender is the whole text and
//                                           the handle its part before "@"
//   Subject: 忘年会のお知らせ               the title, from position 10
//   X-UIDL: 0123abcd                        completes the mail
//
// Every mail goes to board 0 and is its own thread, numbered by its place
// among the completed mails of the file. Lines after "X-UIDL:" (the body) are
// passed over until the next "Date:" line.
#include "parsers/mail_parser.h"

#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "parsers/log_lines.h"
#include "parsers/parsers.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/short_text.h"

namespace {

enum class Header { kIdle, kOpen };

struct MailParse {
  ArticleIndex& index;
  int slot = 1;
  Header state = Header::kIdle;
  std::int32_t line_number = 0;
};

struct MonthRow {
  std::string_view name;
  std::string_view digits;
};

constexpr MonthRow kMonths[] = {
    {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
    {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"},
};
constexpr std::string_view kOtherMonth = "12";

bool IsDateLine(std::string_view line) { return bytes::Is(line, 1, "Date:"); }
bool IsFromLine(const MailParse& parse, std::string_view line) {
  return parse.state == Header::kOpen && bytes::Is(line, 1, "From:");
}
bool IsSubjectLine(const MailParse& parse, std::string_view line) {
  return parse.state == Header::kOpen && bytes::Is(line, 1, "Subject:");
}
bool IsUidlLine(const MailParse& parse, std::string_view line) {
  return parse.state == Header::kOpen && bytes::Is(line, 1, "X-UIDL:");
}

// "Date: Tue, 24 Dec 1996 21:30:05 +0900" gives "96/12/24 21:30:05". The
// columns are fixed: a date in another layout gives whatever stands there.
ShortText<17> MailDate(std::string_view line) {
  const std::string_view d = bytes::At(line, 7, 25);
  ShortText<17> date = bytes::At(d, 15, 2);
  date += "/";
  date += MailMonthNumber(bytes::At(d, 9, 3));
  date += "/";
  date += bytes::At(d, 6, 2);
  date += " ";
  date += bytes::At(d, 18, 8);
  return date;
}

void ReadDateLine(MailParse& parse, std::string_view line, int meant) {
  ArticleEntry& entry = parse.index.Entry(meant);
  entry.Date = MailDate(line);
  entry.LogLine = parse.line_number;
  entry.Board = 0;
  entry.Number = meant;
  entry.ResTo = meant;
  parse.state = Header::kOpen;
}

// "name <address>" or a bare address.
void ReadFromLine(MailParse& parse, std::string_view line, int meant) {
  ArticleEntry& entry = parse.index.Entry(meant);
  const std::string_view f = bytes::From(line, 7);
  const std::size_t p = bytes::Pos(f, '<');
  if (p == 0) {
    entry.Sender = f;
    entry.Handle = bytes::BeforeOrEmpty(entry.Sender.view(), '@');
    return;
  }
  // The address ends at the first ">" after the "<" (a name may hold one).
  const std::size_t close = f.find('>', p);
  entry.Sender = close == std::string_view::npos ? std::string_view() : f.substr(p, close - p);
  // The name stands before the blank that precedes "<".
  entry.Handle = p > 2 ? bytes::First(f, p - 2) : std::string_view();
}

void ReadLine(MailParse& parse, std::string_view line) {
  const int meant = parse.slot;
  if (IsDateLine(line)) ReadDateLine(parse, line, meant);
  if (IsFromLine(parse, line)) ReadFromLine(parse, line, meant);
  if (IsSubjectLine(parse, line)) parse.index.Entry(meant).Title = bytes::From(line, 10);
  if (IsUidlLine(parse, line)) {
    parse.slot = meant + 1;
    parse.state = Header::kIdle;
  }
  parse.index.Entry(meant).Board = 0;
}

}  // namespace

std::string_view MailMonthNumber(std::string_view name) {
  for (const MonthRow& month : kMonths) {
    if (month.name == name) return month.digits;
  }
  return kOtherMonth;
}

void ParseMailLog(LineReader& log, HostCode, ArticleIndex& index) {
  MailParse parse{.index = index};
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
