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

// Layouts of this host's lines (positions from 1):
//   thread line, form B: board 1-2, thread 4-7, "/" at 11 and 14, ":" at 20, title from 37
//   thread line, form A: board 1-2, thread 6-9, "/" at 13 and 16, ":" at 22, title from 39
//   message line: date 1-17, id 19-26, blank at 27
//   mail line: number 1-4, date 6-19, id 21-28, "(" at 30 or 31, ")" at 38 or 39
constexpr std::string_view kThreadB = "05 0034 96/12/24 21:30  (3) USR01234今日の天気";
constexpr std::string_view kThreadA = "07 * 0102 96/12/25 08:15  (2) USR00077年末の予定";
constexpr std::string_view kMessage1 = "96/12/24 21:30:05 USR01234 ゆうき";
constexpr std::string_view kMessage2 = "96/12/24 22:10:40 USR00077 たろう";
constexpr std::string_view kMessage3 = "96/12/25 08:15:00 GUEST    ";
constexpr std::string_view kMail30 = "0012 96/12/24 21:30 USR01234 (ゆうき ) 忘年会";
constexpr std::string_view kMail31 = "0013 96/12/25 07:00 USR00077  (たろう ) 返事です";

struct Expected {
  std::string_view sender;
  std::string_view date;
  std::string_view title;
  std::int16_t board;
  std::int32_t number;
  std::int32_t res_to;
  std::int32_t log_line;
};

// The host shows ids only: the handle is the sender id.
void ExpectEntry(const ArticleIndex& index, int slot, const Expected& e) {
  parser_test::ExpectEntry(
      index.Entry(slot),
      {e.sender, e.sender, e.date, e.title, e.board, e.number, e.res_to, e.log_line}, slot);
}

using parser_test::ExpectBoard;

class ErikaParserTest : public parser_test::LogParserTest {
 protected:
  ErikaParserTest() : LogParserTest(parser_test::Parse<ErikaFamily>, HostCode::ERIK) {}
};

TEST_F(ErikaParserTest, ThreadOfFormBWithTwoMessages) {
  Parse({"(BD>12\\", kThreadB, kMessage1, "こんばんは。", kMessage2, "どうも。"});
  ASSERT_EQ(index_.ArticleCount, 2);
  EXPECT_EQ(index_.MaxBoard, 1);
  EXPECT_EQ(index_.ReadPointerCount, 1);
  ExpectBoard(index_, 1, 1205, "12\\05", "階層 \\12 ボード#05");
  ExpectEntry(index_, 1, {"USR01234", "96/12/24 21:30:05", "今日の天気", 1, 340000, 340000, 3});
  ExpectEntry(index_, 2, {"USR00077", "96/12/24 22:10:40", "今日の天気", 1, 340001, 340000, 5});
  EXPECT_EQ(index_.Entry(3).Board, ArticleIndex::kNoBoard);
}

TEST_F(ErikaParserTest, ThreadOfFormATakesItsTitleFromPosition39) {
  Parse({"(BJ\\3)", kThreadA, kMessage3});
  ASSERT_EQ(index_.ArticleCount, 1);
  ExpectBoard(index_, 1, 307, "3\\07", "階層 \\3 ボード#07");
  ExpectEntry(index_, 1, {"GUEST", "96/12/25 08:15:00", "年末の予定", 1, 1020000, 1020000, 3});
}

TEST_F(ErikaParserTest, LevelTextComesFromTheLevelLinesAndPrompts) {
  struct Case {
    const char* level_line;
    std::int16_t board_number;
    const char* board_id;
    const char* board_title;
  };
  const Case cases[] = {
      {"(BD>12\\", 1205, "12\\05", "階層 \\12 ボード#05"},
      {"(BD>7\\ 全体", 705, "7\\05", "階層 \\7 ボード#05"},
      {"(BD>123", 5, "\\05", "階層 \\ ボード#05"},  // no "\" in bytes 5-7
      {"(BJ\\45)", 4505, "45\\05", "階層 \\45 ボード#05"},
      {"(BJ\\456)", 5, "\\05", "階層 \\ ボード#05"},  // no ")" in bytes 5-7
      {"(BJ\\ab)", 5, "ab\\05", "階層 \\ab ボード#05"},  // not a number: nn alone
      {"(BJ\\-1)", -95, "-1\\05", "階層 \\-1 ボード#05"},
      {"MAIN> [?]=MENU  -->", 5, "\\05", "階層 \\ ボード#05"},
      {"BOARD [12]", 5, "\\05", "階層 \\ ボード#05"},
      {"FXN>", 5, "\\05", "階層 \\ ボード#05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level_line);
    // The level line follows an earlier level so that a prompt has something to empty.
    Parse({"(BD>88\\", c.level_line, kThreadB, kMessage1});
    ExpectBoard(index_, 1, c.board_number, c.board_id, c.board_title);
  }
}

TEST_F(ErikaParserTest, BoardListedAgainFoldsBackIntoItsFirstEntry) {
  Parse({"(BD>12\\", kThreadB, kMessage1,  // board 12\05
         "(BD>3\\", kThreadA, kMessage3,   // board 3\07
         "BJ>", "(BD>12\\", kThreadB, kMessage2});
  ASSERT_EQ(index_.ArticleCount, 3);
  EXPECT_EQ(index_.MaxBoard, 2);
  ExpectBoard(index_, 1, 1205, "12\\05", "階層 \\12 ボード#05");
  ExpectBoard(index_, 2, 307, "3\\07", "階層 \\3 ボード#07");
  ExpectBoard(index_, 3, 0, "", "");  // taken back by the fold: left cleared
  EXPECT_EQ(index_.Entry(1).Board, 1);
  EXPECT_EQ(index_.Entry(2).Board, 2);
  ExpectEntry(index_, 3, {"USR00077", "96/12/24 22:10:40", "今日の天気", 1, 340000, 340000, 10});
}

TEST_F(ErikaParserTest, MailLinesAndTheMessagesThatFollowThem) {
  Parse({kMail30, kMail31, kMessage2});
  ASSERT_EQ(index_.ArticleCount, 3);
  EXPECT_EQ(index_.MaxBoard, 0);
  // The mail list gives minutes only; the Date is positions 6 to 22 as they stand.
  ExpectEntry(index_, 1, {"USR01234", "96/12/24 21:30 US", "忘年会", 0, 12, 0, 1});
  ExpectEntry(index_, 2, {"USR00077", "96/12/25 07:00 US", "返事です", 0, 13, 0, 2});
  // A message line after a mail is the next message of that mail.
  ExpectEntry(index_, 3, {"USR00077", "96/12/24 22:10:40", "返事です", 0, 14, 0, 3});
  ExpectBoard(index_, 0, 0, "MAIL", "メール");
}

// A line with the marks of both a mail line and a message line completes
// its slot once: the message rule fills it as the next message of the slot
// before it, and no empty slot is left behind.
TEST_F(ErikaParserTest, LineMatchingMailAndMessageFillsOneSlot) {
  Parse({kMail30, "96/12/2/ 1/:00:0: USR01234 xx(abcdefg) 件名", kMail31});
  ASSERT_EQ(index_.ArticleCount, 3);
  ExpectEntry(index_, 2, {"USR01234", "96/12/2/ 1/:00:0:", "忘年会", 0, 13, 0, 2});
  ExpectEntry(index_, 3, {"USR00077", "96/12/25 07:00 US", "返事です", 0, 13, 0, 3});
}

TEST_F(ErikaParserTest, MailIdFillingNineBytesGivesNoSender) {
  Parse({"0014 96/12/25 07:00 USR000777(たろう ) 件名"});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_TEXT_EQ(index_.Entry(1).Sender, "");
  EXPECT_TEXT_EQ(index_.Entry(1).Title, "件名");
}

TEST_F(ErikaParserTest, MessageLinesBeforeAnyThreadOrMailArePassedOver) {
  Parse({kMessage1, kMessage2, "(BD>12\\", kThreadB, kMessage3});
  ASSERT_EQ(index_.ArticleCount, 1);
  ExpectEntry(index_, 1, {"GUEST", "96/12/25 08:15:00", "今日の天気", 1, 340000, 340000, 5});
}

TEST_F(ErikaParserTest, ThreadLineWithoutMessagesIsOverwrittenByTheNext) {
  Parse({"(BD>12\\", kThreadB, "(BD>3\\", kThreadA, kMessage3});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_EQ(index_.MaxBoard, 2);  // both boards were opened
  ExpectEntry(index_, 1, {"GUEST", "96/12/25 08:15:00", "年末の予定", 2, 1020000, 1020000, 5});
}

TEST_F(ErikaParserTest, ShortOrMalformedThreadFields) {
  // A title that starts before its position loses the bytes before it; a
  // thread number that is not a number counts as 0.
  Parse({"05 00x4 96/12/24 21:30  短い", kMessage1});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_EQ(index_.Entry(1).Number, 0);
  EXPECT_TEXT_EQ(index_.Entry(1).Title, "");
  // A title beyond 40 bytes is cut.
  const std::string long_title = std::string(kThreadB.substr(0, 36)) + std::string(50, 'T');
  Parse({long_title, kMessage1});
  EXPECT_TEXT_EQ(index_.Entry(1).Title, std::string(40, 'T'));
}

TEST_F(ErikaParserTest, BoardsBeyondTheTableKeepNoMessages) {
  log_.clear();
  for (int b = 0; b < 100; ++b) {  // 100 distinct boards: 1\00 ... 1\99
    char nn[3] = {static_cast<char>('0' + b / 10), static_cast<char>('0' + b % 10), 0};
    log_ += "(BD>1\\\r\n" + std::string(nn) + std::string(kThreadB.substr(2)) + "\r\n" +
            std::string(kMessage1) + "\r\n";
  }
  log_ += "(BD>9\\\r\n" + std::string(kThreadB) + "\r\n" + std::string(kMessage1) + "\r\n" +
          std::string(kMessage2) + "\r\n";  // a 101st board
  log_ += "(BD>1\\\r\n" + std::string(kThreadB) + "\r\n" + std::string(kMessage2) + "\r\n";
  ParseText();
  EXPECT_EQ(index_.MaxBoard, 99);
  ASSERT_EQ(index_.ArticleCount, 100);  // 99 boards, then 1\05 again
  ExpectBoard(index_, 99, 198, "1\\98", "階層 \\1 ボード#98");
  EXPECT_EQ(index_.Entry(99).Board, 99);
  // The 100th and 101st boards found no slot; their messages are not kept,
  // and a board already known still takes messages.
  ExpectEntry(index_, 100, {"USR00077", "96/12/24 22:10:40", "今日の天気", 6, 340000, 340000,
                            307});
}

TEST_F(ErikaParserTest, KeepsTheFirst370Messages) {
  log_ = "(BD>12\\\r\n" + std::string(kThreadB) + "\r\n";
  for (int i = 0; i < 372; ++i) log_ += std::string(kMessage1) + "\r\n";
  log_ += std::string(kMail30) + "\r\n";
  ParseText();
  ASSERT_EQ(index_.ArticleCount, 370);
  EXPECT_EQ(index_.Entry(370).Number, 340369);
  EXPECT_EQ(index_.Entry(370).LogLine, 372);
}

TEST(ErikaParserSampleTest, ReadsTheSampleSession) {
  ArticleIndex index;
  LineReader log(std::string(ORBEN_SOURCE_DIR) + "/examples/erika.log");
  parser_test::Parse<ErikaFamily>(log, HostCode::ERIK, index);
  ASSERT_EQ(index.ArticleCount, 10);
  EXPECT_EQ(index.MaxBoard, 2);
  ExpectBoard(index, 1, 1205, "12\\05", "階層 \\12 ボード#05");
  ExpectBoard(index, 2, 307, "3\\07", "階層 \\3 ボード#07");
  ExpectEntry(index, 3, {"USR00250", "96/12/24 23:02:11", "今日の天気", 1, 340002, 340000, 25});
  ExpectEntry(index, 8, {"USR00311", "96/12/24 23:55:02", "クリスマスの予定", 1, 360000, 360000, 64});
  ExpectEntry(index, 10, {"USR00250", "96/12/24 20:45 US", "ログの取り方", 0, 13, 0, 77});
}

}  // namespace
