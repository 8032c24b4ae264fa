/*
 * Feeds short made-up session logs to the MmFamily parser and compares the article slots, boards
 * and counters it leaves in the index. The fixture resets the index, parses the text under
 * HostCode::mmKS and keeps the result for the checks. A note is built from a note line, a kind
 * line, a title line and a size line in that order, a mail from its number, sender, stamp and
 * title lines. Lines in angle brackets choose the board of the notes after them, while mail goes
 * to board 0. Later tests cover abandoned messages, repeated boards and the limits of both tables.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "index/finishing.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "support/text_diff.h"

namespace {

using Expected = parser_test::ExpectedEntry;
using parser_test::ExpectEntry;

// Holds the log text and the index it was parsed into, so the checks after a Parse read what that
// one call left. A second Parse in the same test starts over, which lets the case tables run in a
// loop.
class MmParserTest : public ::testing::Test {
 protected:
  // The counters are set after the reset and before the parser runs, to values a parse must
  // replace. Even an empty log has to turn -1, -1 and 9 into 0, 0 and 1, so a parser that only
  // added to what it found would fail.
  void Parse(std::string_view log) {
    text_ = std::string(log);
    index_->Reset();
    index_->ArticleCount = -1;
    index_->MaxBoard = -1;
    index_->ReadPointerCount = 9;
    parser_test::ParseInto(*index_, parser_test::Parse<MmFamily>, HostCode::mmKS, text_);
  }
  // Joins the strings with CR LF, so the n-th string is log line n, counted from 1. The LogLine
  // values expected below can be counted off the list.
  void Parse(std::initializer_list<std::string_view> lines) { Parse(parser_test::LogText(lines)); }
  ArticleIndex& index() { return *index_; }
  const ArticleEntry& entry(int i) { return index_->Entry(i); }

 private:
  std::string text_;
  std::unique_ptr<ArticleIndex> index_ = std::make_unique<ArticleIndex>();
};

// A note's index number is its note number times 10000 plus the response number: note 12, response
// 2 gives 120002. Its ResTo is the base note, 120000, and a base note points at itself. Mail keeps
// its plain number, 005 becoming 5, and lands on board 0 although TECH is the open board.
TEST_F(MmParserTest, ReadsNotesAndMailOnTheirBoards) {
  Parse({
      "<CHAT>",                                                              // 1
      "Note 12  雑談ボード",                                                 // 2
      "[ BASENOTE ]",                                                        // 3
      "Title: 雑談はこちら",                                                 // 4
      "Bytes: 200  Date : 12:05am 05/31/93  Author: USR00001 (しすおぺ)",    // 5
      "",                                                                    // 6
      "本文です。",                                                          // 7
      "Note 12  雑談ボード",                                                 // 8
      "[ RESPONSE 0002 ]",                                                   // 9
      "Title: 雑談の続き",                                                   // 10
      "Bytes: 1234  Date : 09:30pm 06/01/93  Author: USR00034 (ゆうき)",     // 11
      "<TECH>",                                                              // 12
      "Note 3   技術の話",                                                   // 13
      "[ RESPONSE 0001 ]",                                                   // 14
      "Title: 質問",                                                         // 15
      "Subject: 質問です",                                                   // 16
      "Subject: やっぱり質問",                                               // 17
      "Bytes: 10  Date : 12:45pm 06/02/93  Author: USR00012 (たろう)",       // 18
      "READMAIL)",                                                           // 19
      "Number : 005",                                                        // 20
      "Sender : USR00034 (ゆうき)",                                          // 21
      "Stamp  : 93/06/02 08:15:00",                                          // 22
      "Title  : 明日の件",                                                   // 23
      "OPEN>",                                                               // 24
  });
  ASSERT_EQ(index().ArticleCount, 4);
  // The last column is the line that opened the message, the note line (2, 8, 13) or the mail's
  // Number line (20), not the line that completed it. The second Subject line replaces both Title
  // and the first Subject. A note's clock shows a blank for a leading zero, as in " 0:05:00",
  // while a mail stamp keeps its zero.
  const Expected want[] = {
      {"USR00001", "しすおぺ", "93/05/31  0:05:00", "雑談はこちら", 1, 120000, 120000, 2},
      {"USR00034", "ゆうき", "93/06/01 21:30:00", "雑談の続き", 1, 120002, 120000, 8},
      {"USR00012", "たろう", "93/06/02 12:45:00", "やっぱり質問", 2, 30001, 30000, 13},
      // The mail form sets no ResTo: the slot's reset value stays.
      {"USR00034", "ゆうき", "93/06/02 08:15:00", "明日の件", 0, 5, 0, 20},
  };
  // Slots count from 1 and the array from 0, hence the i - 1.
  for (int i = 1; i <= 4; ++i) ExpectEntry(entry(i), want[i - 1], i);
  EXPECT_EQ(index().MaxBoard, 2);
  EXPECT_EQ(index().ReadPointerCount, 1);
  EXPECT_EQ(index().Board(1).BoardNumber, 1);
  EXPECT_EQ(index().Board(1).BoardId.view(), "CHAT");
  // The board title is the id behind a fixed prefix; the text after the note number does not go
  // into it.
  EXPECT_TEXT_EQ(index().Board(1).BoardTitle.view(), "ボードCHAT");
  EXPECT_EQ(index().Board(2).BoardId.view(), "TECH");
  EXPECT_TEXT_EQ(index().Board(2).BoardTitle.view(), "ボードTECH");
  EXPECT_FALSE(index().Board(3).Known());
  // The slot after the last message still has to carry the no-board mark.
  EXPECT_EQ(index().Entry(5).Board, ArticleIndex::kNoBoard);
}

// The hour 12 is the special case: 12:00am becomes 0 and 12:30pm stays 12, while other pm hours
// gain 12, so 01:15pm gives 13. The date is reordered from month/day/year to year/month/day, an
// hour below 10 is padded with a blank, and the seconds are always 00 since the log line has none.
TEST_F(MmParserTest, TurnsTheTwelveHourClockIntoTheIndexDate) {
  struct Case {
    std::string_view clock;
    std::string_view date;
  };
  const Case cases[] = {
      {"12:00am 01/02/94", "94/01/02  0:00:00"}, {"12:30pm 01/02/94", "94/01/02 12:30:00"},
      {"01:15pm 01/02/94", "94/01/02 13:15:00"}, {"01:15am 01/02/94", "94/01/02  1:15:00"},
      {"11:59pm 12/31/95", "95/12/31 23:59:00"}, {"10:20am 03/04/96", "96/03/04 10:20:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    std::string size_line = "Bytes: 1  Date : ";
    size_line += c.clock;
    size_line += "  Author: ID (h)";
    // The size line is what completes a note, so each clock needs the three lines before it or no
    // article would be stored.
    Parse({"Note 1   x", "[ BASENOTE ]", "Title: t", size_line});
    ASSERT_EQ(index().ArticleCount, 1);
    EXPECT_EQ(entry(1).Date.view(), c.date);
  }
}

TEST_F(MmParserTest, ReadsTheAuthorField) {
  struct Case {
    std::string_view author;
    std::string_view sender;
    std::string_view handle;
  };
  // The field starts 8 bytes after the position of "Auth", positions counting from 1. A missing
  // mark counts as 0, which gives the position 8 of the last case. The sender is what stands
  // before "(", without the blank, and the handle is the rest less its final byte, normally the
  // ")".
  const Case cases[] = {
      {"Author: USR00034 (ゆうき)", "USR00034", "ゆうき"},
      {"Author: GUEST (名無し)", "GUEST", "名無し"},
      {"Author: GUEST ()", "GUEST", ""},
      // Without "(" the id is empty and the handle all but the last byte.
      {"Author: USR00099", "", "USR0009"},
      // Without "Auth" the field starts at position 8 of the line (the
      // handle is cut to its 24 bytes).
      {"", "", "1  Date : 10:00am 01/02/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.author);
    std::string size_line = "Bytes: 1  Date : 10:00am 01/02/94  ";
    size_line += c.author;
    Parse({"Note 1   x", "[ BASENOTE ]", "Title: t", size_line});
    ASSERT_EQ(index().ArticleCount, 1);
    EXPECT_TEXT_EQ(entry(1).Sender.view(), c.sender);
    EXPECT_TEXT_EQ(entry(1).Handle.view(), c.handle);
  }
}

// Each piece of the date is taken at its place in the line whether or not
// the mark it is found by is there: a missing "Date" or "/" of the line counts
// as position 0. A field without ":" has no minutes, one without "/" no month
// and day.
TEST_F(MmParserTest, BuildsTheDateFromALineWithPiecesMissing) {
  struct Case {
    std::string_view size_line;
    std::string_view date;
  };
  // The date field starts 7 bytes after "Date". In the first case it therefore begins with the
  // blank before 10:30pm: the two hour bytes are " 1", and the shifted pm adds nothing, so the
  // hour is 1 and not 13. The year starts 4 bytes after the first "/" of the line, so with none it
  // is "es" out of "Bytes". In the last case the ":00" after 22 is the fixed seconds, not minutes.
  const Case cases[] = {
      // No "Date": the field is the 16 bytes from position 7.
      {"Bytes: 10:30pm 01/02/94  Author: A (a)", "94/01/02  1:30:00"},
      // No "/" in the line: the year is the 2 bytes from position 4.
      {"Bytes: 1  Date : 10:30pm 01-02-94  Author: A (a)", "es/ 22:30:00"},
      {"Bytes: 1  Date : 10.30pm 01/02/94  Author: A (a)", "94/01/02 22:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_line);
    Parse({"Note 1   x", "[ BASENOTE ]", "Title: t", c.size_line});
    ASSERT_EQ(index().ArticleCount, 1);
    EXPECT_EQ(entry(1).Date.view(), c.date);
    EXPECT_TEXT_EQ(entry(1).Sender.view(), "A");
  }
}

TEST_F(MmParserTest, TakesOnlyNoteNumbersOfUpToThreeBytesBeforeABlank) {
  // A note line with no blank among the 4 bytes from position 6, or no number
  // before it, is ignored and leaves the message it interrupts as it was.
  Parse({
      "Note 7   a",                                               // 1: note 7
      "Note 1234 b",                                              // 2: ignored
      "Note abc d",                                               // 3: ignored
      "Note 7",                                                   // 4: ignored (no blank)
      "[ BASENOTE ]",                                             // 5
      "Title: t",                                                 // 6
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",         // 7
      "Note 999 big",                                             // 8: note 999
      "[ RESPONSE 0015 ]",                                        // 9
      "Title: u",                                                 // 10
      "Bytes: 1  Date : 10:00am 01/02/94  Author: B (b)",         // 11
  });
  ASSERT_EQ(index().ArticleCount, 2);
  EXPECT_EQ(entry(1).Number, 70000);
  EXPECT_EQ(entry(1).LogLine, 1);
  // The largest note number, 999, gives 999 * 10000 + 15.
  EXPECT_EQ(entry(2).Number, 9990015);
  EXPECT_EQ(entry(2).ResTo, 9990000);
  EXPECT_EQ(entry(2).LogLine, 8);
}

TEST_F(MmParserTest, CompletesANoteOnlyInItsLineOrder) {
  Parse({
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",  // no note yet
      "Title: t",                                          // no note yet
      "[ BASENOTE ]",                                      // no note line yet
      "Note 4   a",                                        // 4
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",  // before the kind line
      "[ BASENOTE ]",
      "Subject: s",                                        // before the title line
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",  // before the title line
      "Title: the title",
      "[ RESPONSE 0003 ]",                                 // kind already read
      "Bytes: 2  Date : 11:00am 01/02/94  Author: B (b)",
  });
  ASSERT_EQ(index().ArticleCount, 1);
  // The RESPONSE line after the BASENOTE line changes nothing; had it counted, the number would be
  // 40003.
  EXPECT_EQ(entry(1).Number, 40000);
  EXPECT_TEXT_EQ(entry(1).Title.view(), "the title");
  EXPECT_TEXT_EQ(entry(1).Sender.view(), "B");
  EXPECT_EQ(entry(1).LogLine, 4);
}

TEST_F(MmParserTest, ReadsTheMailSenderField) {
  struct Case {
    std::string_view line;
    std::string_view sender;
    std::string_view handle;
  };
  // The field is cut by position: bytes 1 to 8 are the id, less trailing blanks, bytes 9 and 10
  // are passed over, and the handle runs from byte 11 to the one before the last. With ABCDEFGHIJ
  // (x) the bytes passed over are "IJ", so the handle becomes " (x".
  const Case cases[] = {
      {"Sender : USR00034 (ゆうき)", "USR00034", "ゆうき"},   // an id of all 8 bytes
      {"Sender : SYSOP    (しすおぺ)", "SYSOP", "しすおぺ"},  // padded to 8 bytes
      {"Sender : ABCDEFGHIJ (x)", "ABCDEFGH", " (x"},         // only 8 bytes are the id
      {"Sender : ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parse({"Number : 001", c.line, "Stamp  : 94/01/02 03:04:05", "Title  : t"});
    ASSERT_EQ(index().ArticleCount, 1);
    EXPECT_TEXT_EQ(entry(1).Sender.view(), c.sender);
    EXPECT_TEXT_EQ(entry(1).Handle.view(), c.handle);
  }
}

// A line that opens a message takes over the slot of one that never completed, whichever kind
// either is. Note 2, mail 12 and mail 14 thus vanish without using up a slot.
TEST_F(MmParserTest, RestartsTheSlotAtAnIncompleteMessage) {
  Parse({
      "<CHAT>",
      "Note 2   a",                                          // 2: never completes
      "[ RESPONSE 0004 ]",
      "Number : 012",                                        // 4: mail, restarts
      "Sender : USR00001 (a)",
      "Number : 013",                                        // 6: restarts again
      "Sender : USR00002 (b)",
      "Title  : too early",                                  // no stamp yet: ignored
      "Stamp  : 94/01/02 03:04:05",
      "Title  : mail 13",
      "Number : 014",                                        // 11: never completes
      "Note 3   b",                                          // 12
      "[ BASENOTE ]",
      "Title: note 3",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: C (c)",
  });
  // Of the five messages opened, mail 13 and note 3 are completed.
  ASSERT_EQ(index().ArticleCount, 2);
  // The mail keeps the target the abandoned response left in the slot ...
  ExpectEntry(entry(1), {"USR00002", "b", "94/01/02 03:04:05", "mail 13", 0, 13, 20000, 6}, 1);
  // Note 3 takes slot 2 over from mail 14. As a note it sets its own ResTo, so nothing of an
  // earlier target shows here.
  ExpectEntry(entry(2), {"C", "c", "94/01/02 10:00:00", "note 3", 1, 30000, 30000, 12}, 2);
  // ... which lies above its own number, so finishing makes it a root.
  FinishIndex(index());
  // Finishing changes the target from 20000 to the mail's own number 13 and leaves the mail on
  // board 0.
  EXPECT_EQ(entry(1).Board, 0);
  EXPECT_EQ(entry(1).ResTo, 13);
}

// A board line starts with "<", ends with ">" and is shorter than 20 bytes, which leaves room for
// an id of at most 17. Lines that fail this keep the current board, so note 2 is still on board 1
// after the two rejected lines.
TEST_F(MmParserTest, KnowsABoardLineByItsBracketsAndLength) {
  Parse({
      "Note 1   before any board",                            // 1: board 0
      "[ BASENOTE ]",
      "Title: t0",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",
      "<ABCDEFGHIJKLMNOPQ>",                                  // 19 bytes: board 1
      "<ABCDEFGHIJKLMNOPQR>",                                 // 20 bytes: no board line
      "<no end",
      "Note 2   a",                                           // 8
      "[ BASENOTE ]",
      "Title: t1",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",
      "<>",                                                   // board 2, empty id
      "Note 3   b",                                           // 13
      "[ BASENOTE ]",
      "Title: t2",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",
  });
  ASSERT_EQ(index().ArticleCount, 3);
  EXPECT_EQ(entry(1).Board, 0);
  EXPECT_EQ(entry(2).Board, 1);
  EXPECT_EQ(entry(3).Board, 2);
  EXPECT_EQ(index().MaxBoard, 2);
  EXPECT_EQ(index().Board(1).BoardId.view(), "ABCDEFGHIJKLMNOPQ");
  EXPECT_TEXT_EQ(index().Board(1).BoardTitle.view(), "ボードABCDEFGHIJKLMNOPQ");
  // An empty id still opens a board of its own, whose title is the bare prefix.
  EXPECT_EQ(index().Board(2).BoardId.view(), "");
  EXPECT_TEXT_EQ(index().Board(2).BoardTitle.view(), "ボード");
}

// The third board line finds CHAT in row 1 and makes that board current again. The row it would
// have taken is free once more, so NEWS becomes board 3 and not 4.
TEST_F(MmParserTest, FoldsARepeatedBoardIdBackIntoItsBoard) {
  Parse({
      "<CHAT>", "<TECH>", "<CHAT>",
      "Note 1   a", "[ BASENOTE ]", "Title: t",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",
      "<NEWS>",
      "Note 2   b", "[ BASENOTE ]", "Title: u",
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)",
  });
  ASSERT_EQ(index().ArticleCount, 2);
  EXPECT_EQ(entry(1).Board, 1);
  EXPECT_EQ(entry(2).Board, 3);
  EXPECT_EQ(index().MaxBoard, 3);
  EXPECT_EQ(index().Board(3).BoardId.view(), "NEWS");
  // A row that was never opened can carry its own number, so Known() and not BoardNumber tells
  // whether it is in use.
  EXPECT_EQ(index().Board(4).BoardNumber, 4);
  EXPECT_FALSE(index().Board(4).Known());
}

// Here no later board takes row 3 again, so the state the fold leaves can be seen: number 0,
// unlike the untouched row 4 of the test above, and an empty id.
TEST_F(MmParserTest, AFoldBackClearsTheEntryItWouldHaveOpened) {
  Parse({"<CHAT>", "<TECH>", "<CHAT>"});
  EXPECT_EQ(index().MaxBoard, 2);
  EXPECT_EQ(index().Board(3).BoardNumber, 0);
  EXPECT_EQ(index().Board(3).BoardId.view(), "");
  EXPECT_FALSE(index().Board(3).Known());
}

// Rows run up to 99, so the hundredth board line has nowhere to go. What follows it must neither
// be filed under board 99 nor stop the parse: mail is still kept on board 0, and a return to a
// known board takes up notes again.
TEST_F(MmParserTest, KeepsNoMessageOfABoardBeyondTheBoardTable) {
  std::string log;
  for (int b = 1; b <= 100; ++b) log += "<B" + std::to_string(b) + ">\r\n";
  const std::string note =
      "Note 1   a\r\n[ BASENOTE ]\r\nTitle: t\r\n"
      "Bytes: 1  Date : 10:00am 01/02/94  Author: A (a)\r\n";
  log += note;                                       // board 100 has no slot: dropped
  log += "Number : 001\r\nSender : A\r\nStamp  : 94/01/02 03:04:05\r\nTitle  : m\r\n";
  log += "<B5>\r\n" + note;                          // back on board 5
  Parse(std::string_view(log));
  EXPECT_EQ(index().MaxBoard, 99);
  EXPECT_EQ(index().Board(99).BoardId.view(), "B99");
  // Three messages were complete in the log. The mail stands in slot 1, so the dropped note used
  // no slot.
  ASSERT_EQ(index().ArticleCount, 2);
  EXPECT_EQ(entry(1).Board, 0);
  EXPECT_TEXT_EQ(entry(1).Title.view(), "m");
  EXPECT_EQ(entry(2).Board, 5);
}

// The log holds two messages more than the table. The checks on slot 370 show that the surplus
// ones neither raise the count nor overwrite the last slot.
TEST_F(MmParserTest, StopsFillingTheTableAt370Messages) {
  std::string log;
  for (int i = 1; i <= 372; ++i) {
    log += "Number : " + std::to_string(i % 1000) + "\r\nSender : A\r\n"
           "Stamp  : 94/01/02 03:04:05\r\nTitle  : m\r\n";
  }
  Parse(std::string_view(log));
  EXPECT_EQ(index().ArticleCount, 370);
  EXPECT_EQ(entry(370).Number, 370);
  EXPECT_EQ(entry(370).LogLine, 369 * 4 + 1);
}

// With no line to act on, the counters must still be started afresh from the fixture's -1, -1 and
// 9.
TEST_F(MmParserTest, EmptyLogHasNoArticles) {
  Parse(std::string_view(""));
  EXPECT_EQ(index().ArticleCount, 0);
  EXPECT_EQ(index().MaxBoard, 0);
  EXPECT_EQ(index().ReadPointerCount, 1);
}

}  // namespace
