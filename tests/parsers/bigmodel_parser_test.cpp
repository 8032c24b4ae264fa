/*
 * Runs the BigModelFamily parser over short in-memory logs and checks the ArticleIndex it fills.
 * The fixture resets and seeds the index before each parse, so one test can parse several logs in
 * turn. The logs follow the order the parser depends on: a board line names the current board, a
 * heading line announces a message, and the next message line completes an entry. Mail goes to
 * board 0 and has its title in a different column. The later tests press on the limits: 16-bit
 * numbers, repeated board ids, 99 boards and 370 messages.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "support/text_diff.h"

namespace {

// "-MAIL-" at position 36 of a column heading marks a mail list.
const std::string kHeading = "-NUM-  -R.";
// kHeading has 10 characters and the padding 25, so "-MAIL-" starts at position 36. A change in
// the length of kHeading moves the mark unless the padding changes with it.
const std::string kMailHeading = kHeading + std::string(25, ' ') + "-MAIL-";

// The tests fill this by position, so the field order matters. Board 0 stands for mail, and
// log_line counts from 1. A message without a reply number is expected to have res_to equal to its
// own number.
struct Expected {
  std::string_view sender;
  std::string_view date;
  std::string_view title;
  int board;
  int number;
  int res_to;
  int log_line;
};

// The host shows ids only: the handle is the sender id.
void ExpectEntry(const ArticleEntry& entry, const Expected& want, int slot) {
  parser_test::ExpectEntry(entry,
                           {want.sender, want.sender, want.date, want.title, want.board,
                            want.number, want.res_to, want.log_line},
                           slot);
}

class BigModelParserTest : public ::testing::Test {
 protected:
  // Seeds the three counters with values no test expects, so a parser that left one unwritten
  // would be caught: a log without messages must give ArticleCount 0, not a leftover -1. The text
  // is copied into text_, so the bytes handed to ParseInto outlive the call even when the caller
  // passes a temporary, as the overload below does.
  void Parse(std::string_view log) {
    text_ = std::string(log);
    index_->Reset();
    index_->ArticleCount = -1;
    index_->MaxBoard = -1;
    index_->ReadPointerCount = 9;
    parser_test::ParseInto(*index_, parser_test::Parse<BigModelFamily>, HostCode::BIGM, text_);
  }
  void Parse(std::initializer_list<std::string_view> lines) { Parse(parser_test::LogText(lines)); }
  ArticleIndex& index() { return *index_; }
  const ArticleEntry& entry(int i) { return index_->Entry(i); }

 private:
  std::string text_;
  std::unique_ptr<ArticleIndex> index_ = std::make_unique<ArticleIndex>();
};

TEST_F(BigModelParserTest, ReadsBoardMessagesAndMail) {
  Parse({
      "\";雑談ボード\"/\"CHAT\"",                                       // 1
      kHeading,                                                         // 2
      "01234  93/06/01 21:30:05 USR00012    01230 今日の天気",          // 3
      "本文です。",                                                     // 4
      "\";技術ボード\"/\"TECH\"",                                       // 5
      kHeading,                                                         // 6
      "しばらくお待ちください",                                         // 7
      "00077  93-06-03 10:00:00 USR00034          技術の質問",          // 8
      kMailHeading,                                                     // 9
      "00005  93-06-02 08:15:00 USR00034  明日の件",                    // 10
      "00006  93/06/02 09:00:00 USR00012  見出しのない行",              // 11
  });
  ASSERT_EQ(index().ArticleCount, 3);
  // The article begins at the line before its message line.
  ExpectEntry(entry(1), {"USR00012", "93/06/01 21:30:05", "今日の天気", 1, 1234, 1230, 2}, 1);
  ExpectEntry(entry(2), {"USR00034", "93-06-03 10:00:00", "技術の質問", 2, 77, 77, 7}, 2);
  // Mail dates come out with slashes, so "93-06-02" becomes "93/06/02", while the board message
  // above keeps its dashes.
  ExpectEntry(entry(3), {"USR00034", "93/06/02 08:15:00", "明日の件", 0, 5, 5, 9}, 3);
  EXPECT_EQ(index().MaxBoard, 2);
  EXPECT_EQ(index().ReadPointerCount, 1);
  EXPECT_EQ(index().Board(1).BoardNumber, 1);
  EXPECT_TEXT_EQ(index().Board(1).BoardTitle.view(), "雑談ボード");
  EXPECT_EQ(index().Board(1).BoardId.view(), "CHAT");
  EXPECT_TEXT_EQ(index().Board(2).BoardTitle.view(), "技術ボード");
  EXPECT_EQ(index().Board(2).BoardId.view(), "TECH");
  EXPECT_FALSE(index().Board(3).Known());
}

// Board titles normally start at position 44, after the reply number. Once the "-No-" heading has
// been seen they are taken from position 36, and a later kHeading does not undo this: the third
// title therefore begins with two blanks and the reply number itself.
TEST_F(BigModelParserTest, TakesTitlesFromColumn36OnceALineHasBegunNo) {
  Parse({
      "\";雑談\"/\"CHAT\"",
      kHeading,
      "00010  94/01/01 10:00:00 USR00001    00009 前のタイトル",
      " -No-  -登録日-",
      "00011  94/01/01 11:00:00 USR00001  新しいタイトル",
      kHeading,
      "00012  94/01/01 12:00:00 USR00001    00011 続き",
  });
  ASSERT_EQ(index().ArticleCount, 3);
  EXPECT_TEXT_EQ(entry(1).Title.view(), "前のタイトル");
  EXPECT_EQ(entry(1).ResTo, 9);
  EXPECT_TEXT_EQ(entry(2).Title.view(), "新しいタイトル");
  // The two values of 11 have different sources. Here it is the message's own number, because
  // title text covers the reply column; entry 3 is number 12 and reads its 11 from that column.
  EXPECT_EQ(entry(2).ResTo, 11);
  EXPECT_EQ(entry(2).LogLine, 4);
  EXPECT_TEXT_EQ(entry(3).Title.view(), "  00011 続き");
  EXPECT_EQ(entry(3).ResTo, 11);
}

TEST_F(BigModelParserTest, KnowsAMessageLineByItsDateAndClockColumns) {
  struct Case {
    std::string_view line;
    bool message;
  };
  // Positions 10 and 13 accept "/" or "-" independently of each other, while 19 and 22 must both
  // be ":". The last line ends before its second colon.
  const Case cases[] = {
      {"00001  94/01/01 10:00:00 USR00001    00000 t", true},
      {"00001  94-01-01 10:00:00 USR00001    00000 t", true},
      {"00001  94/01-01 10:00:00 USR00001    00000 t", true},
      {"00001  94.01/01 10:00:00 USR00001    00000 t", false},
      {"00001  94/01.01 10:00:00 USR00001    00000 t", false},
      {"00001  94/01/01 10.00:00 USR00001    00000 t", false},
      {"00001  94/01/01 10:00.00 USR00001    00000 t", false},
      {"00001  94/01/01 10:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parse({"\";雑談\"/\"CHAT\"", kHeading, c.line});
    EXPECT_EQ(index().ArticleCount, c.message ? 1 : 0);
  }
}

TEST_F(BigModelParserTest, ReadsBoardLinesUpToTheirSeparatorAndClosingQuote) {
  Parse({
      "\";雑談\"CHAT\"",            // no separator: no board line
      "\"雑談\"/\"CHAT\"",          // no ";": no board line
      "\";\"/\"EMPTY\"",            // board 1: empty title (stays unknown)
      "\";技術\"/\"TECH",           // board 2: no closing quote, no id
      "\";A\"/\"B\"/\"C\"",         // board 3: the first separator counts
  });
  // The two rejected lines use up no board number, so five lines give 3. An empty title or an
  // unclosed id still takes a number.
  EXPECT_EQ(index().MaxBoard, 3);
  EXPECT_TEXT_EQ(index().Board(1).BoardTitle.view(), "");
  EXPECT_EQ(index().Board(1).BoardId.view(), "EMPTY");
  EXPECT_TEXT_EQ(index().Board(2).BoardTitle.view(), "技術");
  EXPECT_EQ(index().Board(2).BoardId.view(), "");
  EXPECT_TEXT_EQ(index().Board(3).BoardTitle.view(), "A");
  EXPECT_EQ(index().Board(3).BoardId.view(), "B");
  EXPECT_EQ(index().ArticleCount, 0);
}

TEST_F(BigModelParserTest, TreatsMessagesBeforeTheFirstBoardAsMail) {
  Parse({
      kHeading,                                                       // 1
      "00003  95-02-03 04:05:06 USR00007  前置きの題    ",            // 2
      "\";雑談\"/\"CHAT\"",                                           // 3
      kHeading,                                                       // 4
      kMailHeading,                                                   // 5: heading read again
      "00004  95-02-03 04:05:07 USR00008  メールです",                // 6
      kMailHeading,                                                   // 7
      "\";技術\"/\"TECH\"",                                           // 8: after the heading
      "00005  95-02-03 04:05:08 USR00009    00004 技術の話",          // 9
  });
  ASSERT_EQ(index().ArticleCount, 3);
  ExpectEntry(entry(1), {"USR00007", "95/02/03 04:05:06", "前置きの題    ", 0, 3, 3, 1}, 1);
  // The second heading replaces the first, so this is mail although board 1 is current, and
  // LogLine is 5, not 4.
  ExpectEntry(entry(2), {"USR00008", "95/02/03 04:05:07", "メールです", 0, 4, 4, 5}, 2);
  // The board line names the board of the message being waited for.
  ExpectEntry(entry(3), {"USR00009", "95-02-03 04:05:08", "技術の話", 2, 5, 4, 8}, 3);
}

TEST_F(BigModelParserTest, KeepsMessageNumbersAsSigned16Bit) {
  Parse({
      "\";雑談\"/\"CHAT\"",
      kHeading,
      "40000  94/01/01 10:00:00 USR00001    40001 t",
      kHeading,
      "00abc  94/01/01 10:00:00 USR00001    -0002 u",
  });
  ASSERT_EQ(index().ArticleCount, 2);
  // 40000 - 65536 = -25536, and likewise 40001 becomes -25535.
  EXPECT_EQ(entry(1).Number, -25536);
  EXPECT_EQ(entry(1).ResTo, -25535);
  // "00abc" is not a number and counts as 0, while "-0002" keeps its sign.
  EXPECT_EQ(entry(2).Number, 0);
  EXPECT_EQ(entry(2).ResTo, -2);
}

TEST_F(BigModelParserTest, FoldsARepeatedBoardIdBackIntoItsBoard) {
  Parse({
      "\";雑談\"/\"CHAT\"",
      "\";技術\"/\"TECH\"",
      "\";雑談ふたたび\"/\"CHAT\"",
      kHeading,
      "00001  94/01/01 10:00:00 USR00001    00000 t",
  });
  ASSERT_EQ(index().ArticleCount, 1);
  // Boards are matched by id, not title: the third board line has a new title, but its "CHAT"
  // leads back to board 1, which keeps its first title.
  EXPECT_EQ(entry(1).Board, 1);
  EXPECT_EQ(index().MaxBoard, 2);
  EXPECT_TEXT_EQ(index().Board(1).BoardTitle.view(), "雑談");
  // The entry the third board line would have opened is left cleared.
  EXPECT_EQ(index().Board(3).BoardNumber, 0);
  EXPECT_EQ(index().Board(3).BoardId.view(), "");
  EXPECT_FALSE(index().Board(3).Known());
  // Slot 4 was never opened and still carries its own number, unlike the cleared slot 3.
  EXPECT_EQ(index().Board(4).BoardNumber, 4);
}

TEST_F(BigModelParserTest, KeepsNoMessageOfABoardBeyondTheBoardTable) {
  std::string log;
  for (int b = 1; b <= 100; ++b) {
    log += "\";ボード" + std::to_string(b) + "\"/\"B" + std::to_string(b) + "\"\r\n";
  }
  const std::string message = kHeading + "\r\n00001  94/01/01 10:00:00 USR00001    00000 t\r\n";
  log += message;  // board 100 has no slot: dropped
  log += kMailHeading + "\r\n00002  94-01-01 10:00:00 USR00001  mail\r\n";
  log += "\";ボード5\"/\"B5\"\r\n" + message;  // back on board 5
  Parse(std::string_view(log));
  EXPECT_EQ(index().MaxBoard, 99);
  EXPECT_EQ(index().Board(99).BoardId.view(), "B99");
  // Two of the three messages stay: mail goes to board 0 and needs no free slot, and "B5" finds
  // the board opened earlier.
  ASSERT_EQ(index().ArticleCount, 2);
  EXPECT_EQ(entry(1).Board, 0);
  EXPECT_EQ(entry(1).Number, 2);
  EXPECT_EQ(entry(2).Board, 5);
}

TEST_F(BigModelParserTest, StopsFillingTheTableAt370Messages) {
  std::string log = "\";雑談\"/\"CHAT\"\r\n";
  for (int i = 1; i <= 371; ++i) {
    char number[6];
    std::snprintf(number, sizeof number, "%05d", i);
    // The heading is repeated because one heading admits one message.
    log += kHeading + "\r\n" + number + "  94/01/01 10:00:00 USR00001    00000 t\r\n";
  }
  Parse(std::string_view(log));
  EXPECT_EQ(index().ArticleCount, 370);
  // The 371st message is dropped rather than written over the last slot.
  EXPECT_EQ(entry(370).Number, 370);
}

}  // namespace
