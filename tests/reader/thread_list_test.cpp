/*
 * Checks the unread-article list from both ends: ShownTitle, which shortens one title, and
 * ListArticles, which prints pages and reads the reader's answers. The fixture queues typed
 * answers on a console in memory, runs the list over an index it has filled, and then compares the
 * returned position and the captured output. Answers have to be queued before the list runs, and
 * the index filled before that. Page tests cut the captured output at each clearing of the screen,
 * so they can tell on which page an entry appeared.
 */
#include "reader/thread_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/reader_test_support.h"
#include "support/case_name.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::Article;
using reader_test::Count;

struct TitleCase {
  std::string title;
  std::string shown;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << QuotedTextWithSize(c.title) << " shown as " << QuotedText(c.shown);
}

// "35BytesByte34x82": the title's size and, for a long one, its byte 34.
std::string TitleCaseName(const ::testing::TestParamInfo<TitleCase>& info) {
  // Byte 34 has index 33, so the name includes it only from 34 bytes up. It keeps apart the cases
  // that share a size and differ in that byte.
  const std::string& title = info.param.title;
  return std::to_string(title.size()) + "Bytes" +
         (title.size() > 33 ? "Byte34" + CaseName(title.substr(33, 1)) : "");
}

class ShownTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ShownTitleTest, CutsAt34BytesWithoutSplittingACharacter) {
  EXPECT_TEXT_EQ(ShownTitle(GetParam().title), GetParam().shown);
}

// Fills the title up to the cut, so that whatever a case appends starts at byte 34.
const std::string k33(33, 'a');

// 34 bytes pass unchanged, while 35 become 34 plus "..". Where byte 34 is 0x80, 0x82, 0x9f, 0xf0
// or 0xff, it is dropped too, which leaves 33 bytes before the dots; 0xa0 stays.
INSTANTIATE_TEST_SUITE_P(
    Titles, ShownTitleTest,
    ::testing::Values(TitleCase{"", ""},
                      TitleCase{std::string(34, 'a'), std::string(34, 'a')},
                      TitleCase{std::string(35, 'a'), std::string(34, 'a') + ".."},
                      TitleCase{k33 + "\x82\xa0", k33 + ".."},         // lead byte 0x82 at 34
                      TitleCase{k33 + "\x80x", k33 + ".."},
                      TitleCase{k33 + "\x9fx", k33 + ".."},
                      TitleCase{k33 + "\xf0x", k33 + ".."},
                      TitleCase{k33 + "\xffx", k33 + ".."},
                      TitleCase{k33 + "\xa0x", k33 + "\xa0.."},  // single-byte kana
                      TitleCase{k33 + "\xe0\x40", k33 + "\xe0.."}),
    TitleCaseName);

constexpr std::string_view kClear = "\x1b[2J\x1b[H";

class ThreadListTest : public ::testing::Test {
 protected:
  // Entries on board 2 therefore print as "Bord#   7", which shows that a line carries the board's
  // own number and not its index in the table. The read pointer is the text expected after
  // "Setseq=".
  ThreadListTest() {
    ts.host().index.CurrentReadPointer = "96/12/01 00:00:00";
    ts.host().index.Board(2).BoardNumber = 7;
  }

  // Returns the position the list chose. An answer left over fails the test, so the number of
  // answers also pins how many prompts the list gave.
  std::int16_t List(std::int16_t cur, std::initializer_list<std::string_view> answers) {
    ts.Type(answers);
    std::int16_t chosen = ListArticles(ts.screen(), ts.setup().options, ts.host().index, cur);
    EXPECT_FALSE(ts.console().InputLeft());
    return chosen;
  }

  // `count` entries, unread exactly at the given positions.
  void UseUnreadAt(int count, std::initializer_list<int> unread) {
    reader_test::FillIndex(ts.host().index, {});
    for (int i = 1; i <= count; ++i) {
      ArticleEntry& e = ts.host().index.Entry(i);
      e.Board = 2;
      // Equal Number and ResTo make every entry a root, which is why the page tests look for
      // "Bord#" and not for "L_Res".
      e.Number = e.ResTo = i;
      e.Title = "t" + std::to_string(i);
      e.Handle = "h";
    }
    for (int i : unread) ts.host().index.Entry(i).Unread = true;
    ts.host().index.ArticleCount = static_cast<std::int16_t>(count);
  }

  // The pages the list showed, each from the clearing of the screen.
  std::vector<std::string> Pages() {
    const std::string& out = ts.console().output();
    std::vector<std::string> pages;
    // Starting the search at `at + 1` steps past the clearing that opens the current page. The
    // last page has no successor and runs to the end of the output.
    for (std::size_t at = out.find(kClear); at != std::string::npos;) {
      std::size_t next = out.find(kClear, at + 1);
      pages.push_back(out.substr(at, next == std::string::npos ? next : next - at));
      at = next;
    }
    return pages;
  }

  TestSession ts;
};

// Entry 2 is not unread and gets no line, yet the next line keeps its index position 3. Numbers
// show their last four digits, 12345 as 2345, and the 40-byte title is cut to 34. Reverse video is
// switched off only after the line end, so that sequence comes just before the prompt.
TEST_F(ThreadListTest, ShowsRootAndResponseLinesAndMarksTheCurrentOne) {
  reader_test::FillIndex(ts.host().index, {
      Article{.board = 2, .number = 12345, .res_to = 12345, .res_count = 2,
              .title = "ご挨拶", .handle = "ありす"},
      Article{.board = 2, .number = 120002, .res_to = 12345, .res_count = 1,
              .unread = false},
      Article{.board = 2, .number = 12350, .res_to = 12345, .res_count = 12,
              .title = std::string(40, 'T'), .handle = "ぼぶ"},
  });
  EXPECT_EQ(List(3, {"0"}), 3);
  EXPECT_TEXT_EQ(ts.console().output(),
                 "\x1b[2J\x1b[H書き込み一覧：左の番号を選んで下さい。 Setseq=96/12/01 00:00:00\n" +
                     std::string(64, '-') + "\n" +
                     "  1:Bord#   7 #2345「ご挨拶」 by.ありす\n"
                     "\x1b[7m  3: L_Res 12 #2350「" + std::string(34, 'T') + "..」 by.ぼぶ\n"
                     "\x1b[mどの書き込みを読みますか？ [Ret]:more [1]-[3] [0]:END>");
}

// Number 120002 differs from its target 120001, so the line is a response, and its last four
// digits, 0002, print as a 2 padded to four columns.
TEST_F(ThreadListTest, AResponseShowsItsPlaceInTheNote) {
  reader_test::FillIndex(ts.host().index, {
      Article{.board = 2, .number = 120002, .res_to = 120001, .res_count = 1, .title = "t",
              .handle = "h"}});
  List(1, {"0"});
  EXPECT_THAT(ts.console(), ShowsText(": L_Res  1 #   2「t」 by.h\n"));
}

// Entry 2 is current but not unread: reverse video goes on and off with nothing between, and entry
// 3 follows in normal video.
TEST_F(ThreadListTest, TheCurrentEntryWithoutALineLeavesTheTwoSequencesTogether) {
  UseUnreadAt(3, {1, 3});
  List(2, {"0"});
  EXPECT_THAT(ts.console(), ShowsText("\x1b[7m\x1b[m  3:"));
}

struct AnswerCase {
  const char* answer;
  std::int16_t chosen;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << QuotedText(c.answer) << " chooses " << c.chosen;
}

// Adds a parameter to the existing fixture; WithParamInterface is used because ThreadListTest
// already derives from Test.
class ThreadListAnswerTest : public ThreadListTest,
                             public ::testing::WithParamInterface<AnswerCase> {};

// The current entry is 5, so a result of 5 means that the answer was not taken as a choice.
TEST_P(ThreadListAnswerTest, ReturnsAnUnreadArticleOrTheCurrentOne) {
  UseUnreadAt(10, {2, 5, 9});
  EXPECT_EQ(List(5, {GetParam().answer}), GetParam().chosen);
}

// A leading blank is accepted, but trailing text is not: " 2" chooses 2, while "9x" falls back to
// 5 although 9 is unread. Numbers outside the index and negative ones fall back as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, ThreadListAnswerTest,
    ::testing::Values(AnswerCase{"9", 9}, AnswerCase{" 2", 2}, AnswerCase{"0", 5},
                      AnswerCase{"999", 5}, AnswerCase{"-2", 5}, AnswerCase{"abc", 5},
                      AnswerCase{"3", 5},  // no line: not unread
                      AnswerCase{"9x", 5}, AnswerCase{"", 5}),  // one page: Enter ends
    [](const auto& instance) { return "Typed" + CaseName(instance.param.answer); });

// With ExtraLines 14 a page covers 21 entries, however few lines it shows.
TEST_F(ThreadListTest, PagesCoverExtraLinesPlusSevenEntries) {
  // The pages cover entries 1 to 21, 22 to 42 and 43 to 50, so they show three lines, one line and
  // one line. The third Enter, given on the last page, ends the list with the current entry 10.
  UseUnreadAt(50, {2, 10, 21, 30, 45});
  EXPECT_EQ(List(10, {"", "", ""}), 10);
  EXPECT_EQ(Count(ts.console().output(), "[0]:END>"), 3);
  std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  const std::string& page1 = pages[0];
  const std::string& page2 = pages[1];
  const std::string& page3 = pages[2];
  EXPECT_EQ(Count(page1, "by.h\n"), 3);
  EXPECT_THAT(AsText(page1), ShowsText(" 21:Bord#"));
  EXPECT_EQ(Count(page2, "by.h\n"), 1);
  EXPECT_THAT(AsText(page2), ShowsText(" 30:Bord#"));
  EXPECT_THAT(AsText(page3), ShowsText(" 45:Bord#"));
  // The heading is printed again on later pages.
  EXPECT_THAT(AsText(page2), ShowsText("Setseq="));
}

// On a terminal a page holds ExtraLines + 7 rows (21): lines of two rows
// ten at a time, and the entries that are not unread take none, so they
// never end a page.
TEST_F(ThreadListTest, OnATerminalAPageHoldsTheRowsOfItsLines) {
  // At 40 columns a line of 53 or 54 columns wraps once. Ten such lines fill 20 of the 21 rows,
  // and an eleventh would need 22.
  ts.console().PoseAsTerminal({.rows = 25, .columns = 40});
  UseUnreadAt(40, {});
  for (int i = 1; i <= 40; ++i) {
    // Entries 5 to 14 are not unread. If they counted towards the page, the first one would end
    // before entry 20.
    ts.host().index.Entry(i).Unread = i < 5 || i > 14;
    ts.host().index.Entry(i).Handle = std::string(24, 'h');  // 30 + 24 columns: two rows
  }
  EXPECT_EQ(List(1, {"", "", ""}), 1);
  std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  const std::string& page1 = pages[0];
  const std::string& page2 = pages[1];
  const std::string& page3 = pages[2];
  EXPECT_EQ(Count(page1, "hhhh\n"), 10);  // entries 1 to 4 and 15 to 20
  EXPECT_THAT(AsText(page1), ShowsText(" 20:Bord#"));
  EXPECT_EQ(Count(page2, "hhhh\n"), 10);
  EXPECT_THAT(AsText(page2), ShowsText(" 21:Bord#"));
  EXPECT_THAT(AsText(page2), ShowsText(" 30:Bord#"));
  EXPECT_EQ(Count(page3, "hhhh\n"), 10);
  EXPECT_THAT(AsText(page3), ShowsText(" 40:Bord#"));
}

// Entry 30 lies on the second page, 22 to 42, so one Enter comes before the number. The result
// replaces the current entry 2.
TEST_F(ThreadListTest, ANumberOnALaterPageChoosesIt) {
  UseUnreadAt(50, {2, 30});
  EXPECT_EQ(List(2, {"", "30"}), 30);
}

// Entries 7 and 8 sit on either side of the page boundary: the first page covers 1 to 7, the
// second 8 to 10.
TEST_F(ThreadListTest, ExtraLinesSetsThePageSize) {
  ts.setup().options.ExtraLines = 0;  // pages of 7 entries
  UseUnreadAt(10, {1, 7, 8, 10});
  EXPECT_EQ(List(1, {"", "8"}), 8);
  const std::string& out = ts.console().output();
  // Searching from offset 1 skips the clearing at the very start and finds the one that opens page
  // two.
  std::size_t second = out.find("\x1b[2J\x1b[H", 1);
  EXPECT_THAT(AsText(out), ShowsText("  7:Bord#"));
  EXPECT_LT(out.find("  7:Bord#"), second);
  EXPECT_GT(out.find("  8:Bord#"), second);
}

}  // namespace
