#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/article_index.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

namespace {

using parser_test::Lines;

// An IRIS host's log, parsed into a fresh index.
struct ParsedLog : parser_test::ParsedLog {
  explicit ParsedLog(const Lines& lines) : parser_test::ParsedLog(parser_test::Parse<IrisFamily>, HostCode::IRIS, lines) {}
};

void ExpectEntry(const ArticleEntry& e, const parser_test::ExpectedEntry& x) {
  parser_test::ExpectEntry(e, x);
  EXPECT_EQ(e.BoardFirst, 0);  // left to finishing
  EXPECT_EQ(e.ResCount, 0);
  EXPECT_FALSE(e.Unread);
}

// Board n of the BoardTable, numbered n.
void ExpectBoard(const ArticleIndex& index, int n, std::string_view id, std::string_view title) {
  parser_test::ExpectBoard(index, n, n, id, title);
}

TEST(IrisParserTest, ReadsTheExampleMessage) {
  ParsedLog parsed({
      "検索中 > 雑談ボード(CHAT)",
      "[1234/0567] 93年6月1日(火) 9時05分07秒",
      "from USR00012 [みずき]",
      "Title:Res>#1230 今日の天気",
      "本文です。",
      "---< メッセージ終了 >---",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 1);
  EXPECT_EQ(index.MaxBoard, 1);
  EXPECT_EQ(index.ReadPointerCount, 1);
  ExpectBoard(index, 1, "CHAT", "雑談ボード");
  ExpectEntry(index.Entry(1), {"USR00012 ", "[みずき]", "93/06/01  9:05:07",
                               "Res>#1230 今日の天気", 1, 1234, 1230, 1});
  EXPECT_EQ(index.Entry(2).Board, ArticleIndex::kNoBoard);
}

// Boards are numbered in the order the log enters them; a board entered
// again keeps its number; messages outside any board, or in the mail
// section, go to the mail board.
TEST(IrisParserTest, PutsEachMessageOnTheBoardEnteredLast) {
  ParsedLog parsed({
      "[7/7] 93年6月1日(火) 8時00分00秒",           // line 1: before any board
      "from SYSOP [管理人]",
      "Title:ようこそ",
      "検索中 > 雑談ボード(CHAT)",                   // board 1
      "[20/25] 93年6月1日(火) 10時11分12秒",
      "from USR00001 [あき]",
      "Title:はじめまして",
      "[21/25] 93年6月2日(水) 11時00分01秒",
      "from USR00002 [ゆう]",
      "Title:Res>#20 はじめまして",
      ">>> 電子メール",                               // mail
      "[3/3] 93年6月3日(木) 12時30分00秒",
      "from USR00002 [ゆう]",
      "Title:こんにちは",
      "検索中 > 技術の話(TECH)",                     // board 2
      "[5/9] 93年6月4日(金) 13時00分00秒",
      "from USR00003 [けい]",
      "Title:質問です",
      "検索中 > 雑談ボード・再(CHAT)",               // board 1 again
      "[22/25] 93年6月5日(土) 14時00分00秒",
      "from USR00001 [あき]",
      "Title:Res>#21 どうも",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 6);
  EXPECT_EQ(index.MaxBoard, 2);
  EXPECT_EQ(index.ReadPointerCount, 1);
  ExpectBoard(index, 0, "MAIL", "メール");
  ExpectBoard(index, 1, "CHAT", "雑談ボード");  // the first title stays
  ExpectBoard(index, 2, "TECH", "技術の話");
  // The fold-back took back board 3: its entry is left cleared.
  EXPECT_EQ(index.Board(3).BoardNumber, 0);
  EXPECT_TRUE(index.Board(3).BoardId.empty());
  EXPECT_TRUE(index.Board(3).BoardTitle.empty());
  ExpectEntry(index.Entry(1), {"SYSOP ", "[管理人]", "93/06/01  8:00:00", "ようこそ", 0, 7, 7, 0});
  ExpectEntry(index.Entry(2),
              {"USR00001 ", "[あき]", "93/06/01 10:11:12", "はじめまして", 1, 20, 20, 4});
  ExpectEntry(index.Entry(3), {"USR00002 ", "[ゆう]", "93/06/02 11:00:01",
                               "Res>#20 はじめまして", 1, 21, 20, 7});
  ExpectEntry(index.Entry(4),
              {"USR00002 ", "[ゆう]", "93/06/03 12:30:00", "こんにちは", 0, 3, 3, 11});
  ExpectEntry(index.Entry(5),
              {"USR00003 ", "[けい]", "93/06/04 13:00:00", "質問です", 2, 5, 5, 15});
  ExpectEntry(index.Entry(6),
              {"USR00001 ", "[あき]", "93/06/05 14:00:00", "Res>#21 どうも", 1, 22, 21, 19});
}

TEST(IrisParserTest, BuildsTheDateFromTheHeader) {
  struct Case {
    std::string header, date;
  } cases[] = {
      {"[1/1] 95年12月31日(日) 23時59分58秒", "95/12/31 23:59:58"},
      {"[1/1] 96年1月2日(木) 3時4分5秒", "96/01/02  3:04:05"},  // hour padded with a blank
      {"[1/1] 96年10月2日(水) 0時00分0秒", "96/10/02  0:00:00"},
      {"[1/1] 96年1月2日 3時4分5秒", "96/01/02 :04:05"},       // no ")": no hour
      {"[1/1] 96年1月2日(木) 3時4分秒", "96/01/02  3:04:"},    // empty second
  };
  for (const Case& c : cases) {
    ParsedLog parsed({c.header, "from A [B]", "Title:T"});
    EXPECT_EQ(parsed.index.Entry(1).Date, c.date) << QuotedText(c.header);
  }
}

TEST(IrisParserTest, RecognisesHeaderLinesOnly) {
  struct Case {
    std::string header;
    int count;
  } cases[] = {
      {"[1/1] 96年1月2日(木) 3時4分5秒", 1},
      {"[1/1] 96年1月2日(木) 3時4分5秒 ", 0},  // trailing blank
      {" [1/1] 96年1月2日(木) 3時4分5秒", 0},
      {"[1/1] 96年1月2日(木) 3時4分5秒です", 0},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({c.header, "from A [B]", "Title:T"});
    EXPECT_EQ(parsed.index.ArticleCount, c.count) << QuotedText(c.header);
  }
}

// Number and ResTo are signed 16-bit values; a "Res>" title needs a blank
// after the number it answers.
TEST(IrisParserTest, ReadsNumbersAndWhatAResponseAnswers) {
  struct Case {
    std::string number, title;
    int expected_number, res_to;
  } cases[] = {
      {"1234", "Res>#1230 件名", 1234, 1230},
      {"1234", "Res>1230 件名", 1234, 230},  // position 5 is never read
      {"1234", "Res>#1230", 1234, 0},        // no blank
      {"1234", "Res> 1230 件名", 1234, 0},   // blank at position 5
      {"1234", "Res>#abc 件名", 1234, 0},
      {"1234", "Re:#1230 件名", 1234, 1234},  // not a response
      {"40000", "Res>#70000 件名", -25536, 4464},
      {"x", "件名", 0, 0},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({"[" + c.number + "/9] 93年6月1日(火) 9時05分07秒", "from A [B]",
                      "Title:" + c.title});
    EXPECT_EQ(parsed.index.Entry(1).Number, c.expected_number) << QuotedText(c.title);
    EXPECT_EQ(parsed.index.Entry(1).ResTo, c.res_to) << QuotedText(c.title);
  }
}

TEST(IrisParserTest, ReadsSenderAndHandle) {
  struct Case {
    std::string line, sender, handle;
  } cases[] = {
      {"from USR00012 [みずき]", "USR00012 ", "[みずき]"},
      {"from USR00012[みずき] です", "USR00012", "[みずき]"},
      {"from USR00012", "", ""},                    // no handle
      {"from USR00012 [みずき", "USR00012 ", ""},   // bracket not closed
      {"from USR00012 みずき]", "", ""},            // bracket not opened
      {"from ID]X [ハンドル]", "ID]X ", ""},        // the line's first "]" is before "["
  };
  for (const Case& c : cases) {
    ParsedLog parsed({"[1/1] 96年1月2日(木) 3時4分5秒", c.line, "Title:T"});
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Sender, c.sender) << QuotedText(c.line);
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Handle, c.handle) << QuotedText(c.line);
  }
}

// A title before the sender line, a second sender line, and a header that
// never reaches its title are all passed over; the unfinished header's slot
// goes to the next message.
TEST(IrisParserTest, TakesMessageLinesOnlyInTheirOrder) {
  ParsedLog parsed({
      "Title:迷子のタイトル",
      "[1/2] 96年1月2日(木) 3時4分5秒",
      "Title:早すぎるタイトル",
      "from FIRST [一]",
      "from SECOND [二]",
      "Title:一通目",
      "Title:本文の行",
      "[2/2] 96年1月3日(金) 4時5分6秒",
      "from LOST [消]",
      "[3/3] 96年1月4日(土) 5時6分7秒",
      "from THIRD [三]",
      "Title:三通目",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 2);
  ExpectEntry(index.Entry(1), {"FIRST ", "[一]", "96/01/02  3:04:05", "一通目", 0, 1, 1, 1});
  ExpectEntry(index.Entry(2), {"THIRD ", "[三]", "96/01/04  5:06:07", "三通目", 0, 3, 3, 9});
}

TEST(IrisParserTest, ReadsBoardLines) {
  struct Case {
    std::string line, id, title;
  } cases[] = {
      {"検索中 > 雑談ボード(CHAT)", "CHAT", "雑談ボード"},
      {"検索中 > 雑談 ボード (CHAT) 12件", "CHAT", "雑談 ボード "},
      {"検索中 > 雑談(なんでも)(CHAT)", "なんでも", "雑談"},
      {"検索中 > 雑談ボード", "", ""},                  // no "(": no id, no title
      {"検索中 > 雑談ボード(CHAT", "", "雑談ボード"},      // not closed
      {"検索中 > 顔文字:-)(FACE)", "", "顔文字:-)"},       // the line's first ")" is before "("
      {"検索中 > 長いボードの名前はここで切れてしまいます(ID)", "ID",
       "長いボードの名前はここで切れてしま"},  // cut to 34 bytes
      {"検索中 > (ABCDEFGHIJKLMNOPQRS)", "ABCDEFGHIJKLMNOPQ", ""},  // cut to 17 bytes
  };
  for (const Case& c : cases) {
    ParsedLog parsed({c.line});
    EXPECT_EQ(parsed.index.MaxBoard, 1) << QuotedText(c.line);
    ExpectBoard(parsed.index, 1, c.id, c.title);
  }
  ParsedLog not_a_board({"検索中> 雑談ボード(CHAT)", "検索中 "});
  EXPECT_EQ(not_a_board.index.MaxBoard, 0);
}

// Only 99 boards fit the BoardTable. Messages read on a board past them are
// not indexed (they would be answered on another board); a board entered
// before still takes its messages.
TEST(IrisParserTest, KeepsNoMessageOfABoardPastTheLast) {
  Lines lines;
  auto message = [&lines](int number) {
    lines.push_back("[" + std::to_string(number) + "/9] 96年1月2日(木) 3時4分5秒");
    lines.push_back("from A [B]");
    lines.push_back("Title:T");
  };
  for (int b = 1; b <= 99; ++b) lines.push_back("検索中 > 板(B" + std::to_string(b) + ")");
  message(1);
  lines.push_back("検索中 > 百番目(B100)");
  message(2);
  message(3);
  lines.push_back("検索中 > 板(B5)");
  message(4);
  ParsedLog parsed(lines);
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.MaxBoard, 99);
  ExpectBoard(index, 99, "B99", "板");
  EXPECT_EQ(index.ArticleCount, 2);
  EXPECT_EQ(index.Entry(1).Board, 99);
  EXPECT_EQ(index.Entry(1).Number, 1);
  EXPECT_EQ(index.Entry(2).Board, 5);
  EXPECT_EQ(index.Entry(2).Number, 4);
  EXPECT_EQ(index.Entry(3).Board, ArticleIndex::kNoBoard);
}

TEST(IrisParserTest, StopsExaminingLinesAfter370Messages) {
  Lines lines;
  for (int i = 1; i <= 371; ++i) {
    lines.push_back("[" + std::to_string(i) + "/999] 96年1月2日(木) 3時4分5秒");
    lines.push_back("from A [B]");
    lines.push_back("Title:T");
  }
  lines.push_back("検索中 > 雑談ボード(CHAT)");
  ParsedLog parsed(lines);
  EXPECT_EQ(parsed.index.ArticleCount, 370);
  EXPECT_EQ(parsed.index.Entry(370).Number, 370);
  EXPECT_EQ(parsed.index.Entry(370).LogLine, 369 * 3);
  EXPECT_EQ(parsed.index.MaxBoard, 0);
}

TEST(IrisParserTest, AnEmptyLogGivesAnEmptyIndex) {
  ParsedLog parsed({});
  EXPECT_EQ(parsed.index.ArticleCount, 0);
  EXPECT_EQ(parsed.index.MaxBoard, 0);
  EXPECT_EQ(parsed.index.ReadPointerCount, 1);
}

}  // namespace
