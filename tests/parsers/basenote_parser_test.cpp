#include <gtest/gtest.h>

#include <cstdio>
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

// A BaseNote host's log, parsed into a fresh index.
struct ParsedLog : parser_test::ParsedLog {
  explicit ParsedLog(const Lines& lines) : parser_test::ParsedLog(parser_test::Parse<BaseNoteFamily>, HostCode::BNS, lines) {}
};

// "0003: CHAT     雑談ボード": number, ": ", id padded to 9 bytes, title.
std::string Heading(const std::string& number, const std::string& id, const std::string& title) {
  return number + ": " + id + std::string(9 - id.size(), ' ') + title;
}
std::string BaseNoteHeader(const std::string& from) {
  return "Basenote Info #00012 is from: " + from;
}
std::string Response(const std::string& place, const std::string& from) {
  return "Message  #" + place + " is from: " + from;
}
std::string Time(const std::string& date, const std::string& category) {
  return "Time: " + date + " Category " + category;
}

TEST(BaseNoteParserTest, ReadsTheExampleNote) {
  ParsedLog parsed({
      Heading("0003", "CHAT", "雑談ボード"),
      BaseNoteHeader("USR00012 みずき"),
      Time("93/06/01 20:00:00", "3:CHAT 12:1 今日の話題"),
      "ベースノートの本文",
      Response("0002", "USR00034 ゆうき"),
      Time("93/06/02 08:15:00", "3:CHAT 12:2"),
      "Subj: 雑談の続き",
      "本文です。",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 2);
  EXPECT_EQ(index.MaxBoard, 3);
  EXPECT_EQ(index.ReadPointerCount, 1);
  EXPECT_EQ(index.Board(3).BoardNumber, 3);
  EXPECT_EQ(index.Board(3).BoardId, "CHAT");
  EXPECT_TEXT_EQ(index.Board(3).BoardTitle, "雑談ボード");
  EXPECT_FALSE(index.Board(1).Known());
  // A base note's title is the date line from position 36.
  ExpectEntry(index.Entry(1), {"USR00012", "みずき", "93/06/01 20:00:00",
                               "CHAT 12:1 今日の話題", 3, 120001, 120001, 2});
  ExpectEntry(index.Entry(2), {"USR00034", "ゆうき", "93/06/02 08:15:00", "雑談の続き", 3,
                               120002, 120001, 5});
}

// Responses answer the base note of their note; a heading between a
// response's date line and its subject moves the response to that board; a
// date line of a board other than the last heading's gives Board 0. MaxBoard
// follows the headings.
TEST(BaseNoteParserTest, NumbersMessagesByNoteAndPlace) {
  ParsedLog parsed({
      Heading("0007", "GAME", "ゲーム"),                 // 1
      Heading("0003", "CHAT", "雑談ボード"),             // 2
      Response("0001", "USR00001 あき"),                 // 3
      Time("93/06/01 10:00:00", "3:CHAT 4:1"),
      "Subj: 最初のレス",
      Response("0003", "USR00002 ゆう"),                 // 6
      Time("93/06/01 11:00:00", "3:CHAT 4:3"),
      Heading("0005", "TECH", "技術"),                   // 8
      "Subj: 移ったレス",
      Response("0002", "USR00003 けい"),                 // 10
      Time("93/06/01 12:00:00", "7:GAME 9:2"),          // GAME is not TECH
      "Subj: 別の板",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 3);
  EXPECT_EQ(index.MaxBoard, 7);
  EXPECT_EQ(index.Board(5).BoardId, "TECH");
  EXPECT_TEXT_EQ(index.Board(7).BoardTitle, "ゲーム");
  ExpectEntry(index.Entry(1),
              {"USR00001", "あき", "93/06/01 10:00:00", "最初のレス", 3, 40001, 40001, 3});
  ExpectEntry(index.Entry(2),
              {"USR00002", "ゆう", "93/06/01 11:00:00", "移ったレス", 5, 40003, 40001, 6});
  ExpectEntry(index.Entry(3),
              {"USR00003", "けい", "93/06/01 12:00:00", "別の板", 0, 90002, 90001, 10});
}

TEST(BaseNoteParserTest, ReadsBoardAndNoteFromTheDateLine) {
  struct Case {
    std::string category;
    int board, number, res_to;
  } cases[] = {
      {"3:CHAT 12:2", 3, 120002, 120001},
      {" 3:CHAT 12:2 以下略", 3, 120002, 120001},
      {"3:GAME 12:2", 0, 120002, 120001},     // another board's id
      {"3:CHATTY 12:2", 0, 120002, 120001},   // ":CHAT " must be whole
      {"123:CHAT 4:2", 3, 40002, 40001},      // no such board: the heading's
      {"x:CHAT 4:2", 0, 40002, 40001},
      {"3:CHAT 12", 3, 120002, 120001},       // no ":" after the note
      {"3:CHAT", 0, 2, 1},                    // no blank: no note, no " " after the id
      {"3:CHAT 300000:2", 3, -1294967294, -1294967295},  // kept in 32 bits
  };
  for (const Case& c : cases) {
    ParsedLog parsed({Heading("0003", "CHAT", "雑談ボード"), Response("0002", "A B"),
                      Time("93/06/02 08:15:00", c.category), "Subj: 件名"});
    ASSERT_EQ(parsed.index.ArticleCount, 1) << c.category;
    EXPECT_EQ(parsed.index.Entry(1).Board, c.board) << c.category;
    EXPECT_EQ(parsed.index.Entry(1).Number, c.number) << c.category;
    EXPECT_EQ(parsed.index.Entry(1).ResTo, c.res_to) << c.category;
  }
}

TEST(BaseNoteParserTest, SplitsSenderAndHandle) {
  struct Case {
    std::string from, sender, handle;
  } cases[] = {
      {"USR00034 ゆうき", "USR00034", "ゆうき"},
      {"USR00034 とても長いハンドル名です", "USR00034", "とても長いハン"},  // 14 bytes
      {"USR00034", "", "USR00034"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "ABCDEFGHIJKLMN"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX YZ", "", "ABCDEFGHIJKLMN"},  // blank past the 24 bytes
      {"ABCDEFGHIJKLMNOPQRSTUVW Z", "ABCDEFGHIJKLMNOPQRSTUVW", ""},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({Heading("0003", "CHAT", "雑談"), Response("0002", c.from),
                      Time("93/06/02 08:15:00", "3:CHAT 12:2"), "Subj: 件名"});
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Sender, c.sender) << QuotedText(c.from);
    EXPECT_TEXT_EQ(parsed.index.Entry(1).Handle, c.handle) << QuotedText(c.from);
  }
}

// A date line counts only after a header and with "Cat" at position 25; a
// subject line only after a response's date line. A header restarts the
// slot.
TEST(BaseNoteParserTest, TakesMessageLinesOnlyInTheirOrder) {
  ParsedLog parsed({
      Heading("0003", "CHAT", "雑談"),                  // 1
      Time("93/06/01 09:00:00", "3:CHAT 1:1"),          // 2: no header yet
      Response("0002", "U1 一"),                        // 3
      "Subj: 早すぎる件名",                             // 4: before the date
      "Time: 93/06/01 09:30:00 Section 3:CHAT 1:2",     // 5: no "Cat"
      Time("93/06/01 10:00:00", "3:CHAT 1:2"),          // 6
      Time("93/06/01 10:30:00", "3:CHAT 1:9"),          // 7: already dated
      "Subj: 一通目",                                   // 8
      "Subj: 本文の行",                                 // 9
      Response("0003", "U2 二"),                        // 10: never dated
      BaseNoteHeader("U3 三"),                          // 11
      Time("93/06/01 11:00:00", "3:CHAT 2:1 二番目"),  // 12
      Response("0004", "U4 四"),                        // 13: never gets its subject
      Time("93/06/01 12:00:00", "3:CHAT 2:4"),
      Response("0005", "U5 五"),                        // 15
      Time("93/06/01 13:00:00", "3:CHAT 2:5"),
      "Subj: 五通目",
  });
  const ArticleIndex& index = parsed.index;
  EXPECT_EQ(index.ArticleCount, 3);
  ExpectEntry(index.Entry(1), {"U1", "一", "93/06/01 10:00:00", "一通目", 3, 10002, 10001, 3});
  ExpectEntry(index.Entry(2),
              {"U3", "三", "93/06/01 11:00:00", "CHAT 2:1 二番目", 3, 20001, 20001, 11});
  ExpectEntry(index.Entry(3), {"U5", "五", "93/06/01 13:00:00", "五通目", 3, 20005, 20001, 15});
}

TEST(BaseNoteParserTest, ReadsBoardHeadings) {
  const std::string long_title = "とても長い板の名前がここに入ってしまうのです";  // 44 bytes
  struct Case {
    std::string line;
    int max_board;
    std::string id, title;
  } cases[] = {
      {Heading("0003", "CHAT", "雑談ボード"), 3, "CHAT", "雑談ボード"},
      {Heading("0012", "CHAT", "雑談ボード   "), 12, "CHAT", "雑談ボード   "},
      {"0004: ABCDEFGHIJKL", 4, "ABCDEFGHI", "JKL"},                    // id fills 9 bytes
      {"0004: ABCDEFGHI" + long_title, 0, "", ""},                       // 59 bytes
      {"0004: ABCDEFGHI" + long_title.substr(0, 34), 4, "ABCDEFGHI",
       long_title.substr(0, 33)},                                        // 49 bytes
      {"0099: LAST     最後", 99, "LAST", "最後"},
      {"0000: MAIL     メール以外", 0, "", ""},  // would take the mail board's place
      {"00ab: BAD      壊れた見出し", 0, "", ""},
      {"1003: CHAT     雑談", 0, "", ""},
      {"0003:CHAT      雑談", 0, "", ""},
  };
  for (const Case& c : cases) {
    ParsedLog parsed({c.line});
    const ArticleIndex& index = parsed.index;
    EXPECT_EQ(index.MaxBoard, c.max_board) << QuotedText(c.line);
    EXPECT_EQ(index.Board(0).BoardId, "MAIL") << QuotedText(c.line);
    EXPECT_TEXT_EQ(index.Board(0).BoardTitle, "メール") << QuotedText(c.line);
    if (c.max_board == 0) continue;
    EXPECT_EQ(index.Board(c.max_board).BoardNumber, c.max_board);
    EXPECT_EQ(index.Board(c.max_board).BoardId, c.id) << QuotedText(c.line);
    EXPECT_TEXT_EQ(index.Board(c.max_board).BoardTitle, c.title) << QuotedText(c.line);
  }
}

TEST(BaseNoteParserTest, ALaterHeadingOverwritesTheBoard) {
  ParsedLog parsed({
      Heading("0008", "OLD", "古い名前"),
      Heading("0003", "CHAT", "雑談"),
      Heading("0008", "NEW", "新しい名前"),
      Response("0002", "A B"),
      Time("93/06/02 08:15:00", "8:NEW 5:2"),
      "Subj: 件名",
  });
  EXPECT_EQ(parsed.index.MaxBoard, 8);
  EXPECT_EQ(parsed.index.Board(8).BoardId, "NEW");
  EXPECT_TEXT_EQ(parsed.index.Board(8).BoardTitle, "新しい名前");
  EXPECT_EQ(parsed.index.Entry(1).Board, 8);
}

TEST(BaseNoteParserTest, KeepsFifteenReadPointerDates) {
  Lines lines;
  for (int i = 1; i <= 16; ++i) {
    char date[32];
    std::snprintf(date, sizeof date, "93/06/%02d 00:00:00", i);
    lines.push_back(std::string("日付が ") + date + " 以降の記事を読みます");
  }
  lines.push_back("日付が 93/07/01 00:00:00 以降の記事を 読みます");  // "読みま" not at 38
  ParsedLog parsed(lines);
  EXPECT_EQ(parsed.index.ReadPointerCount, 16);
  EXPECT_EQ(parsed.index.ReadPointer(1), "93/06/01 00:00:00");
  EXPECT_EQ(parsed.index.ReadPointer(15), "93/06/15 00:00:00");
  EXPECT_EQ(parsed.index.ReadPointer(16), "??/??/?? ??:??:??");

  ParsedLog one({"日付が 93/07/01 00:00:00 以降の記事を 読みます",
                 "日付が 93/07/02 12:34:56 以降の記事を読みます"});
  EXPECT_EQ(one.index.ReadPointerCount, 2);
  EXPECT_EQ(one.index.ReadPointer(1), "93/07/02 12:34:56");
}

TEST(BaseNoteParserTest, StopsExaminingLinesAfter370Messages) {
  Lines lines = {Heading("0003", "CHAT", "雑談")};
  for (int i = 1; i <= 371; ++i) {
    lines.push_back(Response("0002", "A B"));
    lines.push_back(Time("93/06/02 08:15:00", "3:CHAT " + std::to_string(i) + ":2"));
    lines.push_back("Subj: 件名");
  }
  lines.push_back(Heading("0009", "LAST", "最後"));
  lines.push_back("日付が 93/07/02 12:34:56 以降の記事を読みます");
  ParsedLog parsed(lines);
  EXPECT_EQ(parsed.index.ArticleCount, 370);
  EXPECT_EQ(parsed.index.Entry(370).Number, 3700002);
  EXPECT_EQ(parsed.index.Entry(370).LogLine, 369 * 3 + 2);
  EXPECT_EQ(parsed.index.MaxBoard, 3);
  EXPECT_EQ(parsed.index.ReadPointerCount, 1);
}

TEST(BaseNoteParserTest, AnEmptyLogGivesAnEmptyIndex) {
  ParsedLog parsed({});
  EXPECT_EQ(parsed.index.ArticleCount, 0);
  EXPECT_EQ(parsed.index.MaxBoard, 0);
  EXPECT_EQ(parsed.index.ReadPointerCount, 1);
}

}  // namespace
