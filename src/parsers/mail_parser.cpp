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
#include "platform/bytes.h"
#include "platform/short_text.h"

namespace {

// The literal and position each rule compares first; the rule predicates
// below and the post count's filter are built from them.
constexpr FilterRow kDateLine{1, "Date:"};
constexpr FilterRow kFromLine{1, "From:"};
constexpr FilterRow kSubjectLine{1, "Subject:"};
constexpr FilterRow kUidlLine{1, "X-UIDL:"};

}  // namespace

constinit const LineFilter MailFamily::kCountFilter = {kDateLine};
constinit const LineFilter MailFamily::kFilter = LineFilter::EveryLine();

namespace {

struct MonthRow {
  std::string_view name;
  std::string_view digits;
};

constexpr MonthRow kMonths[] = {
    {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
    {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"},
};
constexpr std::string_view kOtherMonth = "12";

bool IsDateLine(std::string_view line) { return Holds(line, kDateLine); }
bool IsFromLine(std::string_view line) { return Holds(line, kFromLine); }
bool IsSubjectLine(std::string_view line) { return Holds(line, kSubjectLine); }
bool IsUidlLine(std::string_view line) { return Holds(line, kUidlLine); }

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

}  // namespace

std::string_view MailMonthNumber(std::string_view name) {
  for (const MonthRow& month : kMonths) {
    if (month.name == name) return month.digits;
  }
  return kOtherMonth;
}

void MailPostCount::Feed(std::string_view line) {
  if (IsDateLine(line) && bytes::Is(line, 10, ", ")) Add(1);
}

void MailParser::ReadDateLine(std::string_view line, int meant) {
  ArticleEntry& entry = index_.Entry(meant);
  entry.Date = MailDate(line);
  entry.LogLine = line_number_;
  entry.Board = 0;
  entry.Number = meant;
  entry.ResTo = meant;
  state_ = Header::kOpen;
}

// "name <address>" or a bare address.
void MailParser::ReadFromLine(std::string_view line, int meant) {
  ArticleEntry& entry = index_.Entry(meant);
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

// Every line, whatever it holds, puts the slot on the mail board.
void MailParser::Feed(std::string_view line, std::int64_t line_number) {
  line_number_ = static_cast<std::int32_t>(line_number);
  const int meant = slot_;
  if (IsDateLine(line)) ReadDateLine(line, meant);
  if (state_ == Header::kOpen && IsFromLine(line)) ReadFromLine(line, meant);
  if (state_ == Header::kOpen && IsSubjectLine(line)) {
    index_.Entry(meant).Title = bytes::From(line, 10);
  }
  if (state_ == Header::kOpen && IsUidlLine(line)) {
    slot_ = meant + 1;
    state_ = Header::kIdle;
  }
  index_.Entry(meant).Board = 0;
}
