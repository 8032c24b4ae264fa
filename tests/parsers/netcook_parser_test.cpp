/*
 * Checks the NetCookFamily parser on logs built from a few shared lines, and at the end on a
 * sample session file. A message block is a separator, a header, an optional reply line and a size
 * line that completes it. The header gives the number, date, title and board id, the reply line
 * the target, and the size line the sender and handle. "No." lines choose the board by its number,
 * and after the end-of-boards line messages count as mail on board 0. Most tests leave out, repeat
 * or damage one of these lines and check which messages and boards remain.
 */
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

constexpr std::string_view kSeparator = "-\t-\t-\t-\t-\t-\t-\t-\t-";
// The form is id(number/total) date time title. The id becomes the BoardId of the board the
// message is filed on.
constexpr std::string_view kHeader345 = "CHAT(345/400) 96/12/24 21:30 今日の天気";
constexpr std::string_view kHeader346 = "CHAT(346/400) 96/12/24 22:05 Re:今日の天気";
// The number before ":" becomes the ResTo of the message.
constexpr std::string_view kReply345 = " <345:今日の天気>";
constexpr std::string_view kSizeYuki = "  1234 bytes USR01234:ゆうき";
// With "KB " at 12, counted from 1, those three bytes and the next three reach to 17, so the
// sender id starts at 18.
constexpr std::string_view kSizeTaro = "      12.3 KB    USR00077:たろう";  // "KB " at 12
constexpr std::string_view kEndOfBoards = "==== 全指定ボードを読み終わりました ====";

void ExpectEntry(const ArticleIndex& index, int slot, const parser_test::ExpectedEntry& e) {
  parser_test::ExpectEntry(index.Entry(slot), e, slot);
}

using parser_test::ExpectBoard;

// The base fixture resets the index before each parse and presets MaxBoard to 42 and
// ReadPointerCount to 7, so the counts checked below come from the parser.
class NetCookParserTest : public parser_test::LogParserTest {
 protected:
  NetCookParserTest() : LogParserTest(parser_test::Parse<NetCookFamily>, HostCode::NC) {}
};

TEST_F(NetCookParserTest, MessageWithReplyLine) {
  Parse({"No.12 ｢雑談ボード｣", kSeparator, kHeader345, " <340:今日は雨>", kSizeYuki,
         "本文です。"});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_EQ(index_.MaxBoard, 12);
  EXPECT_EQ(index_.ReadPointerCount, 1);
  ExpectBoard(index_, 12, 12, "CHAT", "雑談ボード");
  ExpectEntry(index_, 1, {"USR01234", "ゆうき", "96/12/24 21:30:00", "今日の天気", 12, 345, 340, 2});
}

// Without a reply line a message answers itself: 345 gets ResTo 345.
TEST_F(NetCookParserTest, MessagesWithAndWithoutReplyAndBothSizeUnits) {
  Parse({"No.3 ｢趣味｣", kSeparator, kHeader345, kSizeYuki, "本文", kSeparator, kHeader346,
         kReply345, kSizeTaro, "本文"});
  ASSERT_EQ(index_.ArticleCount, 2);
  ExpectEntry(index_, 1, {"USR01234", "ゆうき", "96/12/24 21:30:00", "今日の天気", 3, 345, 345, 2});
  // "KB " and the three bytes after it are passed over.
  ExpectEntry(index_, 2,
              {"USR00077", "たろう", "96/12/24 22:05:00", "Re:今日の天気", 3, 346, 345, 6});
}

TEST_F(NetCookParserTest, BlockLinesCountOnlyInTheirOrder) {
  Parse({"No.3 ｢趣味｣",
         kHeader345, kSizeYuki,                  // no separator: header and size passed over
         kSeparator, kSizeYuki,                  // size line right after a separator
         kSeparator, kSeparator, kHeader346,     // a separator restarts the block
         kSizeYuki, kReply345, kSizeTaro});      // reply and size after completion: ignored
  ASSERT_EQ(index_.ArticleCount, 1);
  ExpectEntry(index_, 1, {"USR01234", "ゆうき", "96/12/24 22:05:00", "Re:今日の天気", 3, 346, 346, 7});
}

// Mail leaves MaxBoard as the boards set it. Board 0 has a fixed title but takes its id from the
// mail's header, as the second log with PMAIL shows.
TEST_F(NetCookParserTest, MessagesAfterTheEndOfBoardsAreMail) {
  Parse({"No.12 ｢雑談ボード｣", kSeparator, kHeader345, kSizeYuki, kEndOfBoards, kSeparator,
         "MAIL(7/9) 96/12/25 07:00 お知らせ", kSizeTaro});
  ASSERT_EQ(index_.ArticleCount, 2);
  EXPECT_EQ(index_.MaxBoard, 12);
  EXPECT_EQ(index_.Entry(1).Board, 12);
  ExpectEntry(index_, 2, {"USR00077", "たろう", "96/12/25 07:00:00", "お知らせ", 0, 7, 7, 6});
  ExpectBoard(index_, 0, 0, "MAIL", "メール");
  Parse({kEndOfBoards, kSeparator, "PMAIL(7/9) 96/12/25 07:00 お知らせ", kSizeTaro});
  ExpectBoard(index_, 0, 0, "PMAIL", "メール");
}

// Boards are matched by title here, not by number. Board 15 folds into row 12, its own row is
// cleared to number 0, and MaxBoard does not rise to 15.
TEST_F(NetCookParserTest, BoardWithAnEarlierBoardsTitleFoldsIntoIt) {
  Parse({"No.12 ｢雑談ボード｣", kSeparator, kHeader345, kSizeYuki,
         "No.15 ｢雑談ボード｣", kSeparator, kHeader346, kSizeTaro});
  ASSERT_EQ(index_.ArticleCount, 2);
  EXPECT_EQ(index_.Entry(2).Board, 12);
  EXPECT_EQ(index_.MaxBoard, 12);
  ExpectBoard(index_, 15, 0, "", "");
  ExpectBoard(index_, 12, 12, "CHAT", "雑談ボード");
}

// "No.4" has an empty title, and the lowest board with the same title is taken. Row 1 has a title,
// so row 2 is the first match, ahead of row 4 itself.
TEST_F(NetCookParserTest, BoardLineWithoutBracketsFoldsIntoTheFirstUntitledBoard) {
  Parse({"No.1 ｢お知らせ｣", "No.4", kSeparator, kHeader345, kSizeYuki});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_EQ(index_.Entry(1).Board, 2);  // board 2 was never announced: its title is empty too
  EXPECT_EQ(index_.MaxBoard, 2);
  ExpectBoard(index_, 4, 0, "", "");
  ExpectBoard(index_, 2, 2, "CHAT", "");
}

// A search by bytes would end the title in the middle of its first character.
TEST_F(NetCookParserTest, BracketsAreFoundByCharacterNotByByte) {
  // The trail byte of "競" is 0xA3, the byte of "｣".
  Parse({"No.3 ｢競馬の話題｣", kSeparator, kHeader345, kSizeYuki});
  ExpectBoard(index_, 3, 3, "CHAT", "競馬の話題");
}

TEST_F(NetCookParserTest, BoardNumbersOutsideTheTableKeepNoMessages) {
  // 65548 is 65536 + 12: cut to 16 bits it would pass for board 12 and its message would be kept
  // there. The entries without a usable number must not fall to board 0 either.
  for (const char* board_line : {"No.100 ｢大きい番号｣", "No.-1 ｢負の番号｣", "No.x ｢数でない｣",
                                 "No.65548 ｢桁あふれ｣", "No.｢番号なし｣"}) {
    SCOPED_TRACE(board_line);
    Parse({"No.12 ｢雑談ボード｣", kSeparator, kHeader345, kSizeYuki, board_line, kSeparator,
           kHeader346, kReply345, kSizeTaro, "No.12 ｢雑談ボード｣", kSeparator,
           "CHAT(347/400) 96/12/24 23:00 三つ目", kSizeTaro});
    ASSERT_EQ(index_.ArticleCount, 2);
    EXPECT_EQ(index_.MaxBoard, 12);
    EXPECT_EQ(index_.Entry(1).Number, 345);
    ExpectEntry(index_, 2, {"USR00077", "たろう", "96/12/24 23:00:00", "三つ目", 12, 347, 347, 11});
    ExpectBoard(index_, 0, 0, "MAIL", "メール");
  }
}

// Message text that begins "No." without brackets and names no board 0 to
// 99 is not a board line: the board stays and its messages are kept.
TEST_F(NetCookParserTest, MessageTextBeginningWithNoLeavesTheBoard) {
  // "No.1です。" begins with a valid board number, but the text after it keeps it from naming board
  // 1; a bare "No.4" does count as a board line.
  for (const char* text_line : {"No.1です。", "No.345 の件です", "No.", "No.123456"}) {
    SCOPED_TRACE(text_line);
    Parse({"No.12 ｢雑談ボード｣", kSeparator, kHeader345, kSizeYuki, text_line, kSeparator,
           kHeader346, kReply345, kSizeTaro});
    ASSERT_EQ(index_.ArticleCount, 2);
    EXPECT_EQ(index_.MaxBoard, 12);
    EXPECT_EQ(index_.Entry(2).Board, 12);
    ExpectBoard(index_, 12, 12, "CHAT", "雑談ボード");
    ExpectBoard(index_, 0, 0, "MAIL", "メール");
  }
}

// A header field whose mark is missing is taken from where position 0 puts
// it; a line without ")" is no header at all.
TEST_F(NetCookParserTest, HeaderFieldsWithMissingMarks) {
  struct Case {
    const char* header;
    int count;
    std::int32_t number;
    const char* date;
    const char* title;
  };
  // The date is the 14 bytes from 2 past ") ", and the title starts 4 past ":". With a mark
  // missing these become positions 2 and 4 of the line, counted from 1: "HAT(345/400)-9" is the 14
  // bytes from position 2, and ":00" follows as usual.
  const Case cases[] = {
      {"345/400) 96/12/24 21:30 題", 1, 345, "96/12/24 21:30:00", "題"},  // no "("
      {"CHAT(345/400)-96/12/24 21:30 題", 1, 345, "HAT(345/400)-9:00", "題"},  // no ") "
      {"CHAT(345/400) 96/12/24 2130 題", 1, 345, "96/12/24 2130 :00",
       "T(345/400) 96/12/24 2130 題"},  // no ":"
      {"CHA/12/24 21:30 題", 0, 0, "00/00/00 00:00:00", ""},  // no ")"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Parse({"No.3 ｢趣味｣", kSeparator, c.header, kSizeYuki});
    ASSERT_EQ(index_.ArticleCount, c.count);
    // Slot 1 is checked even when no message is expected; it must then hold its reset values.
    EXPECT_EQ(index_.Entry(1).Number, c.number);
    EXPECT_EQ(index_.Entry(1).Date, c.date);
    EXPECT_TEXT_EQ(index_.Entry(1).Title, c.title);
  }
}

TEST_F(NetCookParserTest, NumbersAreKeptTo16Bits) {
  struct Case {
    const char* header;
    const char* reply;
    std::int32_t number;
    std::int32_t res_to;
  };
  // 40000 - 65536 gives -25536 and 39999 - 65536 gives -25537. Text that is no number gives 0, and
  // so does "12) 96", what stands between "(" and the date's "/" in the last case.
  const Case cases[] = {
      {"CHAT(40000/40001) 96/12/24 21:30 題", " <39999:題>", -25536, -25537},
      {"CHAT(abc/400) 96/12/24 21:30 題", " <xyz:題>", 0, 0},
      {"CHAT(12) 96/12/24 21:30 題", " <11>", 0, 0},  // the first "/" is the date's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Parse({"No.3 ｢趣味｣", kSeparator, c.header, c.reply, kSizeYuki});
    ASSERT_EQ(index_.ArticleCount, 1);
    EXPECT_EQ(index_.Entry(1).Number, c.number);
    EXPECT_EQ(index_.Entry(1).ResTo, c.res_to);
    EXPECT_EQ(index_.Entry(1).Date, "96/12/24 21:30:00");
  }
}

// Board 0 is current until a board line comes, so it takes the header's id CHAT but keeps its
// fixed title.
TEST_F(NetCookParserTest, MessagesBeforeAnyBoardLineGoToBoardZero) {
  Parse({kSeparator, kHeader345, kSizeYuki});
  ASSERT_EQ(index_.ArticleCount, 1);
  EXPECT_EQ(index_.Entry(1).Board, 0);
  EXPECT_EQ(index_.MaxBoard, 0);
  ExpectBoard(index_, 0, 0, "CHAT", "メール");
}

TEST_F(NetCookParserTest, KeepsTheFirst370Messages) {
  log_ = "No.3 ｢趣味｣\r\n";
  for (int i = 0; i < 372; ++i) {
    log_ += std::string(kSeparator) + "\r\nCHAT(" + std::to_string(i + 1) +
            "/400) 96/12/24 21:30 題\r\n" + std::string(kSizeYuki) + "\r\n";
  }
  ParseText();
  ASSERT_EQ(index_.ArticleCount, 370);
  EXPECT_EQ(index_.Entry(370).Number, 370);
  EXPECT_EQ(index_.Entry(370).LogLine, 2 + 369 * 3);
}

// Reads a whole session from a file under ORBEN_SOURCE_DIR instead of from memory. Board 21 folds
// into board 12, which is why MaxBoard is 15.
TEST(NetCookParserSampleTest, ReadsTheSampleSession) {
  ArticleIndex index;
  LineReader log(std::string(ORBEN_SOURCE_DIR) + "/examples/netcook.log");
  parser_test::Parse<NetCookFamily>(log, HostCode::NC, index);
  ASSERT_EQ(index.ArticleCount, 10);
  EXPECT_EQ(index.MaxBoard, 15);
  ExpectBoard(index, 12, 12, "CHAT", "雑談ボード");
  ExpectBoard(index, 15, 15, "PC", "パソコン");
  ExpectBoard(index, 21, 0, "", "");  // the same title as board 12
  ExpectBoard(index, 0, 0, "MAIL", "メール");
  ExpectEntry(index, 4, {"USR00250", "はなこ", "96/12/24 23:02:00", "Re:今日の天気", 12, 347, 346, 32});
  ExpectEntry(index, 8, {"USR00077", "たろう", "96/12/24 23:55:00", "年末の大掃除", 12, 348, 348, 64});
  ExpectEntry(index, 10, {"USR00250", "はなこ", "96/12/24 20:45:00", "Re:ログの取り方", 0, 4, 2, 81});
}

}  // namespace
