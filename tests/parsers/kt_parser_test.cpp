#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "support/text_diff.h"

namespace {

std::string Log(std::initializer_list<std::string_view> lines) {
  return parser_test::LogText(lines);
}

void Parse(const std::string& log, ArticleIndex& index, HostCode host = HostCode::KT) {
  index.Reset();
  parser_test::ParseInto(index, parser_test::Parse<KtFamily>, host, log);
}

// The public and the private message of the host's layout, and a board-list
// line for a board the header has already titled.
const std::string kExample = Log({
    "Message  #1234 is from: USR00012 みずき",
    "Time: 93/06/01 21:30:05 Sec     3: 雑談ボード",
    "Subj: Re(1230) 今日の天気",
    "Private Message from: USR00034 ゆうき to: USR00012 みずき",
    "Time: 93/06/02 08:15:00",
    "Subj: 明日の件",
    "   3  CHAT     雑談ボード                        未読なし",
});

TEST(KtParserTest, ExampleGivesEveryField) {
  ArticleIndex index;
  Parse(kExample, index);
  ASSERT_EQ(index.ArticleCount, 2);
  EXPECT_EQ(index.MaxBoard, 3);
  EXPECT_EQ(index.ReadPointerCount, 1);

  const ArticleEntry& pub = index.Entry(1);
  EXPECT_EQ(pub.Number, 1234);
  EXPECT_TEXT_EQ(pub.Sender, "USR00012");
  EXPECT_TEXT_EQ(pub.Handle, "みずき");
  EXPECT_EQ(pub.Date, "93/06/01 21:30:05");
  EXPECT_EQ(pub.Board, 3);
  EXPECT_TEXT_EQ(pub.Title, "Re(1230) 今日の天気");
  EXPECT_EQ(pub.ResTo, 1230);
  EXPECT_EQ(pub.LogLine, 1);

  const ArticleEntry& mail = index.Entry(2);
  EXPECT_EQ(mail.Number, 1);
  EXPECT_TEXT_EQ(mail.Sender, "USR00034");
  EXPECT_TEXT_EQ(mail.Handle, "ゆうき");
  EXPECT_EQ(mail.Date, "93/06/02 08:15:00");
  EXPECT_EQ(mail.Board, 0);
  EXPECT_TEXT_EQ(mail.Title, "明日の件");
  EXPECT_EQ(mail.ResTo, 1);
  EXPECT_EQ(mail.LogLine, 4);

  // Left for finishing.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(index.Entry(i).BoardFirst, 0);
    EXPECT_EQ(index.Entry(i).ResCount, 0);
    EXPECT_FALSE(index.Entry(i).Unread);
  }
  EXPECT_EQ(index.Entry(3).Board, 100);
  EXPECT_EQ(index.CurrentReadPointer, kResetReadPointer);

  // The header titled board 3; the board-list line for it is ignored.
  EXPECT_TEXT_EQ(index.Board(3).BoardTitle, "雑談ボード");
  EXPECT_EQ(index.Board(3).BoardId, "");
  EXPECT_TEXT_EQ(index.Board(0).BoardTitle, "メール");
  EXPECT_EQ(index.Board(0).BoardId, "MAIL");
}

TEST(KtParserTest, KtcPutsABlankBeforeADateLineBoardTitle) {
  ArticleIndex index;
  Parse(kExample, index, HostCode::KTC);
  EXPECT_TEXT_EQ(index.Board(3).BoardTitle, " 雑談ボード");
  EXPECT_EQ(index.ArticleCount, 2);
}

TEST(KtParserTest, EmptyLog) {
  ArticleIndex index;
  index.MaxBoard = 7;
  index.ReadPointerCount = 9;
  Parse("", index);
  EXPECT_EQ(index.ArticleCount, 0);
  EXPECT_EQ(index.MaxBoard, 0);
  EXPECT_EQ(index.ReadPointerCount, 1);
}

TEST(KtParserTest, ParsingTwiceStartsAfresh) {
  ArticleIndex index;
  Parse(kExample, index);
  Parse(kExample, index);
  EXPECT_EQ(index.ArticleCount, 2);
  EXPECT_EQ(index.Entry(2).Number, 1);  // the private counter starts at 1 again
}

TEST(KtParserTest, HeaderFields) {
  ArticleIndex index;
  Parse(Log({
            // A handle longer than 14 bytes is cut; the sender is what
            // precedes the first blank of the 24 bytes.
            "Message  #  12 is from: ID1 ABCDEFGHIJKLMNOPQRSTUVW",
            "Time: 96/12/01 10:00:00 Sec     1: ボード",
            "Subj: first",
            // No blank in the 24 bytes: all of them make the handle (cut to 14).
            "Message  #  13 is from: NOBLANKHANDLEXXXXXXX",
            "Time: 96/12/01 10:00:01 Sec     1: ボード",
            "Subj: Re(12 second",
            "Message  #9999 is from: ID2 H",
            "Time: 96/12/01 10:00:02 Sec     1: ボード",
            "Subj: Re( 12) third",
            // A private header without a blank between id and " to:".
            "Private Message from: LONE to: ME X",
            "Time: 96/12/01 10:00:03",
            "Subj: Re(3) mail",
            // A private header without " to:" gives an empty sender and handle.
            "Private Message from: ID3 H3",
            "Time: 96/12/01 10:00:04",
            "Subj: mail 2",
        }),
        index);
  ASSERT_EQ(index.ArticleCount, 5);
  EXPECT_EQ(index.Entry(1).Number, 12);
  EXPECT_TEXT_EQ(index.Entry(1).Sender, "ID1");
  EXPECT_TEXT_EQ(index.Entry(1).Handle, "ABCDEFGHIJKLMN");
  EXPECT_EQ(index.Entry(1).ResTo, 12);

  EXPECT_TEXT_EQ(index.Entry(2).Sender, "");
  EXPECT_TEXT_EQ(index.Entry(2).Handle, "NOBLANKHANDLEX");
  EXPECT_EQ(index.Entry(2).ResTo, 0);  // "Re" without ")" answers 0

  EXPECT_EQ(index.Entry(3).Number, 9999);
  EXPECT_EQ(index.Entry(3).ResTo, 12);  // position 3 is not examined, blanks lead

  EXPECT_EQ(index.Entry(4).Number, 1);
  EXPECT_TEXT_EQ(index.Entry(4).Sender, "");
  EXPECT_TEXT_EQ(index.Entry(4).Handle, "LONE");
  EXPECT_EQ(index.Entry(4).ResTo, 1);  // a private "Re(3)" answers nothing

  EXPECT_EQ(index.Entry(5).Number, 2);
  EXPECT_TEXT_EQ(index.Entry(5).Sender, "");
  EXPECT_TEXT_EQ(index.Entry(5).Handle, "");
}

TEST(KtParserTest, NumbersAreSigned16Bit) {
  ArticleIndex index;
  Parse(Log({
            "Message  #3276 is from: A B",
            "Time: 96/12/01 10:00:00 Sec     1: ボード",
            "Subj: Re(40000) wraps",
        }),
        index);
  ASSERT_EQ(index.ArticleCount, 1);
  EXPECT_EQ(index.Entry(1).ResTo, 40000 - 65536);
}

TEST(KtParserTest, TitleAndSubjectAreCut) {
  ArticleIndex index;
  const std::string long_title(60, 'T');
  const std::string long_board(50, 'B');
  Parse(Log({
            "Message  #0001 is from: A B",
            "Time: 96/12/01 10:00:00 Sec     7: " + long_board,
            "Subj: " + long_title,
        }),
        index);
  ASSERT_EQ(index.ArticleCount, 1);
  EXPECT_TEXT_EQ(index.Entry(1).Title, std::string(40, 'T'));
  // The board field is the 40 bytes from 33: "7: " and 37 bytes of title,
  // kept to the 34 a board title holds.
  EXPECT_TEXT_EQ(index.Board(7).BoardTitle, std::string(34, 'B'));
}

TEST(KtParserTest, UnfinishedMessagesGiveUpTheirSlot) {
  ArticleIndex index;
  Parse(Log({
            "Subj: a subject with no header",              // Idle: ignored
            "Time: 96/12/01 09:00:00",                     // Idle: ignored
            "Message  #0010 is from: A one",
            "Time: 96/12/01 10:00:00 Xyz     1: ボード",   // no "Sec": ignored
            "Subj: never counted",                         // still PublicHeader
            "Private Message from: P1 pee to: ME me",      // counted as mail 1
            "Subj: not dated",                             // PrivateHeader: ignored
            "Message  #0011 is from: B two",
            "Time: 96/12/02 10:00:00 Sec     1: ボード",
            "Time: 96/12/03 10:00:00 Sec     2: ほか",     // already dated: ignored
            "Subj: eleven",
            "Private Message from: P2 pee to: ME me",
            "Time: 96/12/04 10:00:00",
            "Subj: mail two",
        }),
        index);
  ASSERT_EQ(index.ArticleCount, 2);
  const ArticleEntry& pub = index.Entry(1);
  EXPECT_EQ(pub.Number, 11);
  EXPECT_TEXT_EQ(pub.Sender, "B");
  EXPECT_EQ(pub.Date, "96/12/02 10:00:00");
  EXPECT_EQ(pub.Board, 1);
  EXPECT_EQ(pub.LogLine, 8);
  EXPECT_TEXT_EQ(pub.Title, "eleven");
  EXPECT_TEXT_EQ(index.Board(2).BoardTitle, "");
  EXPECT_EQ(index.MaxBoard, 1);
  // The second private header is the second of the log, finished or not.
  EXPECT_EQ(index.Entry(2).Number, 2);
  EXPECT_EQ(index.Entry(2).LogLine, 12);
}

TEST(KtParserTest, ReadPointersTakeAtMostFifteenDates) {
  std::string log;
  for (int i = 1; i <= 16; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "96/12/%02d 21:44:10", i);
    log += "日付が " + std::string(line) + " 以降の記事を読みます\r\n";
  }
  ArticleIndex index;
  Parse(log, index);
  EXPECT_EQ(index.ReadPointerCount, 16);
  EXPECT_EQ(index.ReadPointer(1), "96/12/01 21:44:10");
  EXPECT_EQ(index.ReadPointer(15), "96/12/15 21:44:10");
  EXPECT_EQ(index.ReadPointer(16), kResetReadPointer);
}

TEST(KtParserTest, ReadPointerNeedsBothMarks) {
  ArticleIndex index;
  Parse(Log({
            "日付が 96/12/20 21:44:10 以降の記事を読みます",
            "日付が 96/12/21 21:44:10 以降の記事を見ます。",  // no "読みま" at 38
            "日付は 96/12/22 21:44:10 以降の記事を読みます",  // not "日付が"
        }),
        index);
  EXPECT_EQ(index.ReadPointerCount, 2);
  EXPECT_EQ(index.ReadPointer(1), "96/12/20 21:44:10");
}

// A board-list line: number in 1-4, id in 7-15 and title in 16-48, both
// blank-padded, the status from 50.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// A title as its 33-byte column holds it.
std::string Column(std::string_view title) { return Padded(title, 33); }

std::string BoardLine(std::string_view number, std::string_view id, std::string_view title,
                      std::string_view status) {
  return Padded("", 4 - number.size()) + std::string(number) + "  " + Padded(id, 9) +
         Column(title) + " " + std::string(status);
}

struct BoardListCase {
  std::string line;
  int board;           // the slot looked at
  const char* id;      // expected BoardId
  std::string title;   // expected BoardTitle
  int max_board;
};

TEST(KtParserTest, BoardListEntries) {
  const BoardListCase cases[] = {
      // A title padded in its column is taken with its trailing blanks.
      {BoardLine("3", "CHAT", "雑談ボード", "未読なし"), 3, "CHAT", Column("雑談ボード"), 3},
      {BoardLine("12", "PC", "パソコン", "No messages"), 12, "PC",
       Column("パソコン"), 12},
      {BoardLine("45", "HOBBY", "趣味", "検索中"), 45, "HOBBY",
       Column("趣味"), 45},
      // An id filling its 9 bytes has no blank to stop at.
      {BoardLine("4", "ABCDEFGHI", "ゲーム", "未読なし"), 4, "ABCDEFGHI",
       Column("ゲーム"), 4},
      // A title filling all 33 bytes has no blank before the added "･": empty,
      // while the number and id are taken.
      {BoardLine("5", "FULL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "未読なし"), 5, "FULL", "", 5},
      // A title holding " ･" ends there.
      {BoardLine("6", "DOT", "前 ･後", "未読なし"), 6, "DOT", "前 ", 6},
      // "#" at 7 marks a line that is no board.
      {BoardLine("6", "#SYSOP", "シスオペ", "未読なし"), 6, "", "", 0},
      // Status one byte off.
      {BoardLine("7", "OFF", "ずれ", " 未読なし"), 7, "", "", 0},
      {BoardLine("7", "OFF", "ずれ", "既読あり"), 7, "", "", 0},
      // Not a number in 1-4: board 0, which is titled already.
      {BoardLine("ab", "MAIL2", "メール2", "未読なし"), 0, "MAIL", "メール", 0},
      // At and past the ends of the board table.
      {BoardLine("99", "LAST", "最後", "未読なし"), 99, "LAST",
       Column("最後"), 99},
      {BoardLine("100", "OVER", "はみ出し", "未読なし"), 99, "", "", 0},
      {BoardLine("-1", "NEG", "負", "未読なし"), 0, "MAIL", "メール", 0},
  };
  for (const BoardListCase& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_GE(c.line.size(), 55u);
    ArticleIndex index;
    Parse(Log({c.line}), index);
    EXPECT_EQ(index.Board(c.board).BoardNumber, c.board);
    EXPECT_EQ(index.Board(c.board).BoardId, c.id);
    EXPECT_TEXT_EQ(index.Board(c.board).BoardTitle, c.title);
    EXPECT_EQ(index.MaxBoard, c.max_board);
    EXPECT_EQ(index.ArticleCount, 0);
  }
}

TEST(KtParserTest, AHeaderTitleReplacesABoardListTitle) {
  ArticleIndex index;
  Parse(Log({
            "   3  CHAT     一覧の題                          検索中",
            "Message  #0001 is from: A B",
            "Time: 96/12/01 10:00:00 Sec     3: 見出しの題",
            "Subj: x",
            "   3  CHAT2    もう一度                          未読なし",
        }),
        index);
  EXPECT_TEXT_EQ(index.Board(3).BoardTitle, "見出しの題");
  EXPECT_EQ(index.Board(3).BoardId, "CHAT");
}

struct DateLineBoardCase {
  const char* field;  // the board number as the date line writes it
  int articles;
  int board;
  int max_board;
};

// A board number the board table cannot hold never becomes an article nor a
// board title (the number is kept to 16 bits, so 65539 is board 3).
TEST(KtParserTest, DateLineBoardNumbersAtTheEdges) {
  const DateLineBoardCase cases[] = {
      {"0", 1, 0, 0},       {"99", 1, 99, 99}, {"100", 0, 100, 0}, {"32767", 0, 100, 0},
      {"32768", 0, 100, 0}, {"-1", 0, 100, 0}, {"65539", 1, 3, 3},
  };
  for (const DateLineBoardCase& c : cases) {
    SCOPED_TRACE(c.field);
    ArticleIndex index;
    Parse(Log({
              "Message  #0001 is from: A B",
              std::string("Time: 96/12/01 10:00:00 Sec     ") + c.field + ": 題名",
              "Subj: x",
          }),
          index);
    EXPECT_EQ(index.ArticleCount, c.articles);
    EXPECT_EQ(index.Entry(1).Board, c.articles ? c.board : 100);
    EXPECT_EQ(index.MaxBoard, c.max_board);
    if (c.articles) {
      EXPECT_TEXT_EQ(index.Board(c.board).BoardTitle, c.board == 0 ? "メール" : "題名");
    }
    EXPECT_TEXT_EQ(index.Board(99).BoardTitle, c.board == 99 ? "題名" : "");
  }
}

// The board number is what stands before the first ": " of the 40 bytes from
// 33. Without ": " that is nothing, which reads as 0: the message goes to the
// mail board, whose title stays "メール" (the mail board is always known).
TEST(KtParserTest, ADateLineBoardFieldWithoutColonAndBlankIsBoardZero) {
  struct Case {
    const char* field;
  };
  const Case cases[] = {{"3"}, {"3:_雑談"}, {"3 雑談"}, {"0: 雑談"}};
  for (const Case& c : cases) {
    for (HostCode host : {HostCode::KT, HostCode::KTC}) {
      SCOPED_TRACE(std::string(c.field) + " " + std::string(CodeText(host)));
      ArticleIndex index;
      Parse(Log({
                "Message  #0001 is from: A B",
                std::string("Time: 96/12/01 10:00:00 Sec     ") + c.field,
                "Subj: x",
            }),
            index, host);
      ASSERT_EQ(index.ArticleCount, 1);
      EXPECT_EQ(index.Entry(1).Board, 0);
      EXPECT_EQ(index.MaxBoard, 0);
      EXPECT_TEXT_EQ(index.Board(0).BoardTitle, "メール");
      EXPECT_FALSE(index.Board(3).Known());
    }
  }
}

TEST(KtParserTest, AnUnplacedMessageLeavesItsSlotToTheNext) {
  ArticleIndex index;
  Parse(Log({
            "Message  #0001 is from: A B",
            "Time: 96/12/01 10:00:00 Sec     150: 遠い",
            "Subj: lost",
            "Message  #0002 is from: C D",
            "Time: 96/12/02 10:00:00 Sec     2: 近い",
            "Subj: kept",
        }),
        index);
  ASSERT_EQ(index.ArticleCount, 1);
  EXPECT_EQ(index.Entry(1).Number, 2);
  EXPECT_TEXT_EQ(index.Entry(1).Title, "kept");
  EXPECT_EQ(index.MaxBoard, 2);
}

TEST(KtParserTest, KeepsTheFirst370MessagesAndIgnoresTheRest) {
  std::string log;
  for (int n = 1; n <= 371; ++n) {
    char header[64];
    std::snprintf(header, sizeof header, "Message  #%4d is from: U%d H", n, n);
    log += Log({header, "Time: 96/12/01 10:00:00 Sec     1: ボード", "Subj: x"});
  }
  log += Log({
      "日付が 96/12/20 21:44:10 以降の記事を読みます",
      "   8  LATE     遅い                              未読なし",
  });
  ArticleIndex index;
  Parse(log, index);
  EXPECT_EQ(index.ArticleCount, 370);
  EXPECT_EQ(index.Entry(370).Number, 370);
  EXPECT_EQ(index.Entry(370).LogLine, 370 * 3 - 2);
  EXPECT_EQ(index.ReadPointerCount, 1);
  EXPECT_TEXT_EQ(index.Board(8).BoardTitle, "");
  EXPECT_EQ(index.MaxBoard, 1);
}

TEST(KtParserTest, TheBundledSampleLog) {
  std::FILE* file = std::fopen(ORBEN_SOURCE_DIR "/examples/ktbbs.log", "rb");
  ASSERT_NE(file, nullptr);
  std::string log;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) log.append(buffer, got);
  std::fclose(file);

  ArticleIndex index;
  Parse(log, index);
  EXPECT_EQ(index.ArticleCount, 16);
  EXPECT_EQ(index.MaxBoard, 5);
  EXPECT_EQ(index.ReadPointerCount, 3);
  EXPECT_EQ(index.ReadPointer(1), "96/12/20 21:44:10");
  EXPECT_EQ(index.ReadPointer(2), "96/12/18 00:00:00");
  EXPECT_EQ(index.Board(4).BoardId, "GAME");
  EXPECT_TRUE(index.Board(4).Known());
  EXPECT_FALSE(index.Board(9).Known());
  EXPECT_TEXT_EQ(index.Board(2).BoardTitle, "雑談ボード");
  EXPECT_EQ(index.Entry(1).Board, 0);
  EXPECT_TEXT_EQ(index.Entry(2).Sender, "SYSOP");
}

}  // namespace
