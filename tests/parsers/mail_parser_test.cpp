/*
 * Checks how mail headers in a log become index entries on board 0. A "Date:" line opens a slot
 * and fixes its log line, "From:" and "Subject:" lines fill it while it is open, and an "X-UIDL:"
 * line completes and counts it. The tests feed short made-up logs through the fixture, which keeps
 * the log text and the index, and a last one reads a sample session from disk. Expected values are
 * compared through ExpectMail.
 */
#include "parsers/mail_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/text_diff.h"

namespace {

constexpr std::string_view kDate = "Date: Tue, 24 Dec 1996 21:30:05 +0900";
constexpr std::string_view kFrom = "From: ゆうき <yuki@example.jp>";
constexpr std::string_view kSubject = "Subject: 忘年会のお知らせ";
// Completes the open mail. Its value appears in no expected field, so mails may share it.
constexpr std::string_view kUidl = "X-UIDL: 3f2a9c0b71d4e655";

// Holds views only, so the texts given must outlive the comparison; `log_line` is the line of the
// "Date:" that opened the mail, not of its first header line.
struct Expected {
  std::string_view sender;
  std::string_view handle;
  std::string_view date;
  std::string_view title;
  std::int32_t number;
  std::int32_t log_line;
};

// A mail stands on board 0, and every mail is its own thread.
void ExpectMail(const ArticleIndex& index, int slot, const Expected& e) {
  // The number goes in twice, as the entry's own number and as the one it answers, which makes the
  // mail its own thread.
  parser_test::ExpectEntry(
      index.Entry(slot),
      {e.sender, e.handle, e.date, e.title, 0, e.number, e.number, e.log_line}, slot);
}

class MailParserTest : public parser_test::LogParserTest {
 protected:
  MailParserTest() : LogParserTest(parser_test::Parse<MailFamily>, HostCode::MAIL) {}
};

TEST(MailMonthNumberTest, NamesTheMonthsExactly) {
  // The match is exact in case and length, and whatever fails it reads as "12" instead of being
  // reported, so "jan" gives December.
  const std::pair<const char*, const char*> cases[] = {
      {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"},
      {"Jun", "06"}, {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"},
      {"Nov", "11"}, {"Dec", "12"}, {"jan", "12"}, {"JAN", "12"}, {"Ja", "12"},
      {"Janu", "12"}, {"", "12"}, {"pr ", "12"},
  };
  for (const auto& [name, digits] : cases) EXPECT_EQ(MailMonthNumber(name), digits) << name;
}

TEST_F(MailParserTest, TwoMailsWithBodiesAndOtherHeaderLines) {
  Parse({"Return-Path: <yuki@example.jp>", "Received: from mx.example.jp by pop.example.com",
         kDate, kFrom, "To: taro@example.com", kSubject, kUidl, "", "本文です。",
         "Received: from mail.example.com", "Date: Sun, 06 Apr 1997 08:00:00 +0900",
         "From: taro@example.com", "Subject: Re: 忘年会", "X-UIDL: 99", "", "了解。"});
  ASSERT_EQ(index_.ArticleCount, 2);
  EXPECT_EQ(index_.MaxBoard, 0);
  EXPECT_EQ(index_.ReadPointerCount, 1);
  // The "Date:" lines are the 3rd and 11th of the log, hence the last values; the "Received:"
  // lines before them open nothing.
  ExpectMail(index_, 1, {"yuki@example.jp", "ゆうき", "96/12/24 21:30:05", "忘年会のお知らせ", 1, 3});
  ExpectMail(index_, 2, {"taro@example.com", "taro", "97/04/06 08:00:00", "Re: 忘年会", 2, 11});
  EXPECT_EQ(index_.Entry(3).Board, 0);  // the next slot is on board 0 too
}

TEST_F(MailParserTest, DateLinesAreReadAtFixedColumns) {
  // Counted from 1, the day is at 12-13, the month at 15-17, the year at 21-22 and the time at
  // 24-31. In "Sun, 6 Apr 1997" these hold "6 ", "pr ", "7 " and "8:00:00 ", and the unknown month
  // becomes 12. A line that stops early leaves its missing fields empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Date: Sun, 06 Apr 1997 08:00:00 +0900", "97/04/06 08:00:00"},
      {"Date: Fri, 18 Jul 1997 23:59:59 +0900", "97/07/18 23:59:59"},
      {"Date: Tue, 24 Xyz 1996 21:30:05 +0900", "96/12/24 21:30:05"},
      // One-digit day: every field shifts by one byte; the month reads "pr ".
      {"Date: Sun, 6 Apr 1997 08:00:00 +0900", "7 /12/6  8:00:00 "},
      {"Date: 24 Dec 96", "/12/c  "},
  };
  for (const auto& [line, date] : cases) {
    SCOPED_TRACE(line);
    Parse({line, kUidl});
    ASSERT_EQ(index_.ArticleCount, 1);
    EXPECT_EQ(index_.Entry(1).Date, date);
  }
}

TEST_F(MailParserTest, FromLinesGiveSenderAndHandle) {
  struct Case {
    const char* line;
    const char* sender;
    const char* handle;
  };
  // With a "<", the sender is what stands between the brackets and the handle what precedes them;
  // a ">" ahead of the "<" does not close anything. Without brackets the whole text is the sender
  // and the part before "@" the handle, which is empty when there is no "@".
  const Case cases[] = {
      {"From: ゆうき <yuki@example.jp>", "yuki@example.jp", "ゆうき"},
      {"From: yuki@example.jp", "yuki@example.jp", "yuki"},
      {"From: postmaster", "postmaster", ""},
      {"From: <yuki@example.jp>", "yuki@example.jp", ""},
      {"From: ゆうき <yuki@example.jp", "", "ゆうき"},  // no closing bracket
      {"From: a>b <yuki@example.jp>", "yuki@example.jp", "a>b"},
      {"From:", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The date and the id line are needed around the case, since a "From:" outside an open mail is
    // ignored and an uncompleted mail is not counted.
    Parse({kDate, c.line, kUidl});
    ASSERT_EQ(index_.ArticleCount, 1);
    EXPECT_TEXT_EQ(index_.Entry(1).Sender, c.sender);
    EXPECT_TEXT_EQ(index_.Entry(1).Handle, c.handle);
  }
}

TEST_F(MailParserTest, SubjectIsTakenFromPosition10AndCutTo40Bytes) {
  // "Subject:" fills positions 1-8 and the blank 9. Without the blank, the title's first byte sits
  // at 9 and is skipped.
  Parse({kDate, "Subject:忘年会", kUidl, kDate,
         "Subject: 0123456789012345678901234567890123456789XYZ", kUidl});
  ASSERT_EQ(index_.ArticleCount, 2);
  EXPECT_TEXT_EQ(index_.Entry(1).Title, std::string_view("忘年会").substr(1));  // a byte is lost
  EXPECT_TEXT_EQ(index_.Entry(2).Title, "0123456789012345678901234567890123456789");
}

TEST_F(MailParserTest, HeaderLinesCountOnlyBetweenDateAndUidl) {
  Parse({"From: early@example.com", "Subject: 前", kUidl,  // before any Date: ignored
         kDate, kUidl,                                    // a mail without From/Subject
         "From: body@example.com", "Subject: 本文中"});    // the body: ignored
  ASSERT_EQ(index_.ArticleCount, 1);
  ExpectMail(index_, 1, {"", "", "96/12/24 21:30:05", "", 1, 4});
}

TEST_F(MailParserTest, MailWithoutUidlIsNotCounted) {
  // The second Date: restarts the open slot; what the first header set stays
  // until the new header replaces it.
  Parse({kDate, kFrom, kSubject, "Date: Sun, 06 Apr 1997 08:00:00 +0900", "Subject: 二通目",
         kUidl, kDate, kFrom});
  ASSERT_EQ(index_.ArticleCount, 1);
  // Sender and handle come from the first header, as the second has no "From:"; date, title and
  // log line come from the second.
  ExpectMail(index_, 1, {"yuki@example.jp", "ゆうき", "97/04/06 08:00:00", "二通目", 1, 4});
  EXPECT_EQ(index_.Entry(2).LogLine, 7);  // opened, never completed
}

TEST_F(MailParserTest, QuotedHeaderInABodyOpensAMailThatALaterUidlCompletes) {
  Parse({kDate, kFrom, kSubject, kUidl, "", "> Date: Mon, 23 Dec 1996 10:00:00 +0900",
         "Date: Mon, 23 Dec 1996 10:00:00 +0900", "本文の続き", "Received: from x",
         "Date: Wed, 25 Dec 1996 09:00:00 +0900", "From: taro@example.com", kUidl});
  ASSERT_EQ(index_.ArticleCount, 2);
  ExpectMail(index_, 2, {"taro@example.com", "taro", "96/12/25 09:00:00", "", 2, 10});
}

TEST_F(MailParserTest, KeepsTheFirst370Mails) {
  log_.clear();
  for (int i = 0; i < 372; ++i) {
    log_ += std::string(kDate) + "\r\n" + std::string(kFrom) + "\r\n" + std::string(kUidl) + "\r\n";
  }
  ParseText();
  ASSERT_EQ(index_.ArticleCount, 370);
  // Each mail takes three lines, so the 370th starts at 1 + 369 * 3 = 1108. The last two of the
  // 372 are dropped.
  ExpectMail(index_, 370, {"yuki@example.jp", "ゆうき", "96/12/24 21:30:05", "", 370, 1 + 369 * 3});
}

TEST(MailParserSampleTest, ReadsTheSampleSession) {
  ArticleIndex index;
  LineReader log(std::string(ORBEN_SOURCE_DIR) + "/examples/esemail.log");
  parser_test::Parse<MailFamily>(log, HostCode::MAIL, index);
  ASSERT_EQ(index.ArticleCount, 4);
  EXPECT_EQ(index.MaxBoard, 0);
  ExpectMail(index, 2, {"taro@example.com", "たろう", "96/12/24 18:20:45", "忘年会の件", 2, 17});
  ExpectMail(index, 4, {"news@example.com", "news", "96/12/24 23:59:59", "[news:0042] 今週のお知らせ", 4, 50});
}

}  // namespace
