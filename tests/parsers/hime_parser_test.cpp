#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/article_index.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

namespace {

using parser_test::ExpectEntry;
using parser_test::Lines;

// A HIME host's log, parsed into a fresh index.
struct ParsedLog : parser_test::ParsedLog {
  explicit ParsedLog(const Lines& lines) : parser_test::ParsedLog(parser_test::Parse<HimeFamily>, HostCode::HIME, lines) {}
};

// A header line: "MsgNo.", the five-byte number, blanks up to position 21,
// then the sender field, blank-padded to position 51 as the host writes it.
std::string Header(const std::string& number, const std::string& field, bool pad = true) {
  std::string line = "MsgNo." + number + std::string(10, ' ') + field;
  if (pad && line.size() < 51) line += std::string(51 - line.size(), ' ');
  return line;
}

TEST(HimeParserTest, ReadsTheExampleMessage) {
  ParsedLog parsed({
      "検索中 > 雑談ボード(CHAT)",
      Header("01234", "USR00012/みずき"),
      "Title:Res>#1230 今日の天気",
      "Date   93/06/01 21:30:05",
      "本文です。",
      "---< メッセージ終了 >---",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 1);
  EXPECT_EQ(index.MaxBoard, 1);
  EXPECT_EQ(index.ReadPointerCount, 1);
  EXPECT_EQ(index.Board(1).BoardNumber, 1);
  EXPECT_EQ(index.Board(1).BoardId, "CHAT");
  EXPECT_TEXT_EQ(index.Board(1).BoardTitle, "雑談ボード");
  ExpectEntry(index.Entry(1), {"USR00012/", "みずき", "93/06/01 21:30:05",
                               "Res>#1230 今日の天気", 1, 1234, 1230, 1});
}

// The handle field (24 bytes after the "/") loses its last byte, its run of
// blanks down to one, and that one: the padding goes exactly; a handle that
// fills the field loses its last two bytes, and one followed by a single
// blank loses that blank and its own last byte, even when that byte is the
// second half of a double-byte character.
TEST(HimeParserTest, TrimsTheHandleField) {
  struct Case {
    std::string field;
    bool pad;
    std::string sender, handle;
  } cases[] = {
      {"USR00012/みずき", true, "USR00012/", "みずき"},
      {"U1/abc  ", false, "U1/", "abc"},                      // exactly two blanks
      {"U1/abc ", false, "U1/", "ab"},                        // one blank
      {"U1/ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "U1/", "ABCDEFGHIJKLMNOPQRSTUV"},
      {"U1/あいうえおかきくけこさし", false, "U1/", "あいうえおかきくけこさ"},
      {"U1/みずき ", false, "U1/", std::string("みずき").substr(0, 5)},  // half き stays
      {"U/aあいうえおかきくけこさし", false, "U/",
       std::string("aあいうえおかきくけこさ").substr(0, 22)},
      {"U1/a", false, "U1/", ""},
      {"U1/", false, "U1/", ""},
      {"ABCDEFG   ", false, "", "ABCDEFG"},                   // no "/": no sender
      {"USR00012/みずき    ZZZZ", false, "USR00012/", "みずき    ZZ"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234/x", true, "", "ABCDEFGHIJKLMNOPQRSTUV"},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({Header("00001", c.field, c.pad), "Title:T", "Date   96/12/24 09:00:00"});
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Sender, c.sender) << QuotedText(c.field);
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Handle, c.handle) << QuotedText(c.field);
  }
}

TEST(HimeParserTest, ReadsNumbersAsSigned16Bit) {
  struct Case {
    std::string number, title;
    int expected_number, res_to;
  } cases[] = {
      {"00042", "件名", 42, 42},
      {"40000", "Res>#70000 件名", -25536, 4464},
      {"  123", "Res>#12 件名", 123, 12},
      {"12a45", "Res>#12", 0, 0},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({Header(c.number, "U1/H"), "Title:" + c.title, "Date   96/12/24 09:00:00"});
    EXPECT_EQ(parsed.index.Entry(1).Number, c.expected_number) << c.number;
    EXPECT_EQ(parsed.index.Entry(1).ResTo, c.res_to) << c.number;
  }
}

// A message is complete only at header, title and date in that order; lines
// out of order are message text, and an unfinished header's slot goes to the
// next one.
TEST(HimeParserTest, TakesMessageLinesOnlyInTheirOrder) {
  ParsedLog parsed({
      "Date   90/01/01 00:00:00",           // 1
      Header("00001", "U1/一"),             // 2
      "Date   90/01/01 00:00:01",           // 3: before the title
      "Title:一通目",                       // 4
      "Title:二つ目のタイトル",             // 5: ignored
      "Date   96/01/02 03:04:05",           // 6
      "Date   96/01/02 03:04:06",           // 7: message text
      Header("00002", "U2/消"),             // 8: no title follows
      Header("00003", "U3/三"),             // 9
      "Title:三通目",                       // 10
      Header("00004", "U4/四"),             // 11: no date follows
      "Title:四通目",                       // 12
      Header("00005", "U5/五"),             // 13
      "Title:五通目",                       // 14
      "Date   96/01/05 05:05:05",           // 15
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 2);
  ExpectEntry(index.Entry(1), {"U1/", "一", "96/01/02 03:04:05", "一通目", 0, 1, 1, 1});
  ExpectEntry(index.Entry(2), {"U5/", "五", "96/01/05 05:05:05", "五通目", 0, 5, 5, 12});
}

// Boards are those of IRIS(彩): numbered in the order entered, a board
// entered again keeps its number. A board line or the mail section line
// between a message's title and its date moves that message.
TEST(HimeParserTest, PutsEachMessageOnTheBoardEnteredLast) {
  ParsedLog parsed({
      Header("00007", "SYSOP/管理人"),               // 1: before any board
      "Title:ようこそ",
      "Date   93/06/01 08:00:00",
      "検索中 > 雑談ボード(CHAT)",                   // 4: board 1
      Header("00020", "USR00001/あき"),
      "Title:はじめまして",
      "Date   93/06/01 10:11:12",
      Header("00021", "USR00002/ゆう"),              // 8
      "Title:Res>#20 はじめまして",
      "検索中 > 技術の話(TECH)",                     // 10: board 2, moves message 21
      "Date   93/06/02 11:00:01",
      ">>> [MAILBOX   ] 電子メール",                 // 12: mail
      Header("00003", "USR00002/ゆう"),
      "Title:こんにちは",
      "Date   93/06/03 12:30:00",
      "検索中 > 雑談ボード(CHAT)",                   // 16: board 1 again
      Header("00022", "USR00001/あき"),
      "Title:Res>#21 どうも",
      ">>> [MAILBOX   ] 電子メール",                 // 19: moves message 22
      "Date   93/06/05 14:00:00",
      ">>> [MAILBOX  ] 電子メール",                  // 21: "]" not at 16
      "検索中 > 技術の話(TECH)",                     // 22: board 2 again
      Header("00023", "USR00003/けい"),
      "Title:質問です",
      ">>> 電子メール",                              // 25: not a mail section line here
      "Date   93/06/06 15:00:00",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 6);
  EXPECT_EQ(index.MaxBoard, 2);
  EXPECT_EQ(index.Board(1).BoardId, "CHAT");
  EXPECT_EQ(index.Board(2).BoardId, "TECH");
  EXPECT_TEXT_EQ(index.Board(2).BoardTitle, "技術の話");
  EXPECT_TRUE(index.Board(3).BoardId.empty());
  ExpectEntry(index.Entry(1), {"SYSOP/", "管理人", "93/06/01 08:00:00", "ようこそ", 0, 7, 7, 0});
  ExpectEntry(index.Entry(2),
              {"USR00001/", "あき", "93/06/01 10:11:12", "はじめまして", 1, 20, 20, 4});
  ExpectEntry(index.Entry(3), {"USR00002/", "ゆう", "93/06/02 11:00:01",
                               "Res>#20 はじめまして", 2, 21, 20, 7});
  ExpectEntry(index.Entry(4),
              {"USR00002/", "ゆう", "93/06/03 12:30:00", "こんにちは", 0, 3, 3, 12});
  ExpectEntry(index.Entry(5),
              {"USR00001/", "あき", "93/06/05 14:00:00", "Res>#21 どうも", 0, 22, 21, 16});
  ExpectEntry(index.Entry(6),
              {"USR00003/", "けい", "93/06/06 15:00:00", "質問です", 2, 23, 23, 22});
}

TEST(HimeParserTest, KeepsNoMessageOfABoardPastTheLast) {
  Lines lines;
  for (int b = 1; b <= 99; ++b) lines.push_back("検索中 > 板(B" + std::to_string(b) + ")");
  lines.push_back(Header("00001", "U1/一"));
  lines.push_back("Title:九十九番の板");
  lines.push_back("検索中 > 百番目(B100)");  // moves message 1 off the table
  lines.push_back("Date   96/01/01 00:00:00");
  lines.push_back(Header("00002", "U2/二"));
  lines.push_back("Title:百番目の板");
  lines.push_back("検索中 > 板(B7)");        // back on board 7
  lines.push_back("Date   96/01/02 00:00:00");
  ParsedLog parsed(lines);
  EXPECT_EQ(parsed.index.MaxBoard, 99);
  EXPECT_EQ(parsed.index.ArticleCount, 1);
  EXPECT_EQ(parsed.index.Entry(1).Number, 2);
  EXPECT_EQ(parsed.index.Entry(1).Board, 7);
  EXPECT_EQ(parsed.index.Entry(2).Board, ArticleIndex::kNoBoard);
}

TEST(HimeParserTest, StopsExaminingLinesAfter370Messages) {
  Lines lines;
  for (int i = 1; i <= 371; ++i) {
    lines.push_back(Header("00001", "U1/H"));
    lines.push_back("Title:T");
    lines.push_back("Date   96/12/24 09:00:00");
  }
  lines.push_back("検索中 > 雑談ボード(CHAT)");
  ParsedLog parsed(lines);
  EXPECT_EQ(parsed.index.ArticleCount, 370);
  EXPECT_EQ(parsed.index.Entry(370).LogLine, 369 * 3);
  EXPECT_EQ(parsed.index.MaxBoard, 0);
}

TEST(HimeParserTest, AnEmptyLogGivesAnEmptyIndex) {
  ParsedLog parsed({});
  EXPECT_EQ(parsed.index.ArticleCount, 0);
  EXPECT_EQ(parsed.index.MaxBoard, 0);
  EXPECT_EQ(parsed.index.ReadPointerCount, 1);
}

}  // namespace
