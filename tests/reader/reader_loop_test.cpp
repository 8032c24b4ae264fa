/*
 * Tests the reading loop, which shows an article, takes a command, and then moves to another
 * entry, shows the same one again or ends, keeping its place in state.CurrentArticle. A test fills
 * the index and normally TEST.LOG to match, then Read queues the answers, runs the loop from entry
 * 1 and returns the table positions found in the screen headers. Commands that open a list, a
 * prompt or a program take their further answers from the same queue, so one answer too many or
 * too few changes the result.
 */
#include "reader/reader_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "reader/reader_test_support.h"
#include "support/host_code_printing.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::Article;
using reader_test::ShownPositions;

class ReaderLoopTest : public ::testing::Test {
 protected:
  ReaderLoopTest() {
    ts.UseFileNames();
    ts.host().host_type = HostCode::KT;
    ts.host().index.Board(1).BoardTitle = "雑談";
    ts.host().index.Board(2).BoardTitle = "技術";
  }

  // Two boards: a thread of three on board 1 with a read root after it, and
  // on board 2 a thread whose response is read and a root without responses.
  void UseThreads() {
    reader_test::FillIndex(ts.host().index, {
        Article{.board = 1, .number = 10, .res_to = 10, .res_count = 2},                   // 1
        Article{.board = 1, .number = 11, .res_to = 10, .res_count = 1},                   // 2
        Article{.board = 1, .number = 12, .res_to = 10, .res_count = 2},                   // 3
        Article{.board = 1, .number = 20, .res_to = 20, .res_count = 0, .unread = false},  // 4
        Article{.board = 2, .number = 30, .res_to = 30, .res_count = 1},                   // 5
        Article{.board = 2, .number = 31, .res_to = 30, .res_count = 1, .unread = false},  // 6
        Article{.board = 2, .number = 40, .res_to = 40, .res_count = 0},                   // 7
    });
    ts.WriteFile("TEST.LOG", reader_test::ArticleLog(7));
  }

  void UseOne(Article article) {
    reader_test::FillIndex(ts.host().index, {article});
    ts.WriteFile("TEST.LOG", reader_test::ArticleLog(1));
  }

  // Runs the loop from the first entry on the typed answers; every answer
  // must be used up.
  std::vector<int> Read(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) ts.Type({answer});
    state.CurrentArticle = 1;
    ReadArticles(ts.run(), ts.setup(), ts.host(), state);
    EXPECT_FALSE(ts.console().InputLeft());
    return ShownPositions(ts.console().output());
  }

  TestSession ts;
  ReaderState state;
};

// The answers include those given to a list that a command opens. The shown positions have one
// element per screen drawn, repeats included, so r, R, q gives 1, 1, 1.
struct NavigationCase {
  const char* name;
  std::vector<std::string> answers;
  std::vector<int> shown;
};

void PrintTo(const NavigationCase& c, std::ostream* os) {
  *os << c.name << ", typed:";
  for (const std::string& answer : c.answers) *os << " " << QuotedText(answer);
}

// Adds only the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the one from ReaderLoopTest.
class NavigationTest : public ReaderLoopTest,
                       public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, ShowsTheUnreadEntriesInOrder) {
  UseThreads();
  EXPECT_EQ(Read(GetParam().answers), GetParam().shown);
}

// Entries 4 and 6 are read, so Enter goes 1, 2, 3, 5, 7 and the fifth answer runs past the end; a
// row that does not run off either end has to finish with q. From entry 2, s passes over the rest
// of the thread to root 5. From 5, b skips the read entry 4 and lands on 3, and on entry 1 it ends
// the loop. In the i rows the second answer goes to the list: 7 jumps there, while 4, a read
// entry, leaves article 1 in place.
INSTANTIATE_TEST_SUITE_P(
    Commands, NavigationTest,
    ::testing::Values(
        NavigationCase{"EnterWalksEveryUnreadEntryAndEndsPastTheLast",
                       {"", "", "", "", ""}, {1, 2, 3, 5, 7}},
        NavigationCase{"QEndsAtOnce", {"q"}, {1}},
        NavigationCase{"UpperQEndsAtOnce", {"Q"}, {1}},
        NavigationCase{"SOnAResponseSkipsTheRestOfTheThread", {"", "s", "q"}, {1, 2, 5}},
        NavigationCase{"SGoesFromRootToUnreadRootAndEndsPastTheLast",
                       {"s", "S", "s"}, {1, 5, 7}},
        NavigationCase{"BGoesBackOverReadEntries", {"s", "b", "q"}, {1, 5, 3}},
        NavigationCase{"BBeforeTheFirstEnds", {"", "B", "b"}, {1, 2, 1}},
        NavigationCase{"AfterGoingBackEnterGoesForwardAgain",
                       {"", "", "b", "", "", "q"}, {1, 2, 3, 2, 3, 5}},
        NavigationCase{"RShowsTheSameArticleAgain", {"r", "R", "q"}, {1, 1, 1}},
        NavigationCase{"VAndUnknownLettersMoveOnLikeEnter",
                       {"v", "V", "x", "?", "q"}, {1, 2, 3, 5, 7}},
        NavigationCase{"OnlyTheFirstCharacterCounts", {"read", "quit"}, {1, 1}},
        NavigationCase{"ZWithoutBossMovesOn", {"z", "Z", "q"}, {1, 2, 3}},
        NavigationCase{"IShowsTheChosenArticle", {"i", "7", "q"}, {1, 7}},
        NavigationCase{"IWithNothingChosenShowsTheSameArticle", {"i", "4", "q"}, {1, 1}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// With both entries read, the search for an unread one stops at 3, one past the article count.
// Nothing is typed, so a prompt here would ask for input that does not exist.
TEST_F(ReaderLoopTest, AnIndexWithoutUnreadArticlesShowsNothingAndAsksNothing) {
  reader_test::FillIndex(ts.host().index, {Article{.number = 1, .res_to = 1, .unread = false},
                                        Article{.number = 2, .res_to = 2, .unread = false}});
  ts.WriteFile("TEST.LOG", reader_test::ArticleLog(2));
  EXPECT_TRUE(Read({}).empty());
  EXPECT_TEXT_EQ(ts.console().output(), "");
  EXPECT_EQ(state.CurrentArticle, 3);
}

// Position and count are right-aligned in five columns, and ShownPositions depends on that layout
// to tell headers from other brackets. A root with responses offers to read them on Enter;
// HeaderTest covers the other two wordings.
TEST_F(ReaderLoopTest, ShowsTheScreenOfARootWithResponses) {
  UseThreads();
  Read({"q"});
  EXPECT_TEXT_EQ(ts.console().output(),
                 "\x1b[2J\x1b[H[    1/    7]\x1b[7m★ベースノートです。(雑談)★\x1b[m\n"
                 "Article 1\n"
                 "レスが 2 個付いてます。\n"
                 "[RET]レス読む [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る\n"
                 "[o]移動レス [i]一覧 [#]編集 [c]切り出し [z]ボスが来た [q]メイン\n"
                 "\n"
                 "KT Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >");
}

struct HeaderCase {
  const char* name;
  Article article;
  const char* board_title;
  const char* header;
  const char* command_line;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name << ", header " << QuotedText(c.header);
}

class HeaderTest : public ReaderLoopTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, NamesMailBaseNoteOrResponse) {
  const HeaderCase& c = GetParam();
  ts.host().index.Board(3).BoardTitle = c.board_title;
  UseOne(c.article);
  Read({"q"});
  const std::string& out = ts.console().output();
  EXPECT_THAT(AsText(out), ShowsText(std::string("]\x1b[7m") + c.header + "\x1b[m\n"));
  EXPECT_THAT(AsText(out), ShowsText(std::string("\n") + c.command_line + "\n[o]"));
}

constexpr const char* kNextTopic = "[RET]次の話題 [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る";
constexpr const char* kNextPost = "[RET]次の書込 [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る";

// Board 0 gives the mail header to roots and responses alike, without a board title. On another
// board a response names its note: ResTo 120001 appears as #12 and 1234 as #0, in line with
// dividing by 10000 and dropping the remainder. The number in parentheses is ResCount. The Enter
// label depends on whether the entry is a root or a response, not on what follows, since the index
// holds only this one entry.
INSTANTIATE_TEST_SUITE_P(
    Entries, HeaderTest,
    ::testing::Values(
        HeaderCase{"MailRoot", Article{.board = 0, .number = 5, .res_to = 5}, "", "★メールです。★",
                   kNextTopic},
        HeaderCase{"MailResponse", Article{.board = 0, .number = 6, .res_to = 5, .res_count = 1},
                   "", "★メールです。★", kNextPost},
        HeaderCase{"BaseNoteWithoutResponses", Article{.board = 3, .number = 7, .res_to = 7},
                   "雑談ボード", "★ベースノートです。(雑談ボード)★", kNextTopic},
        HeaderCase{"NoteNumberOfABaseNoteResponse",
                   Article{.board = 3, .number = 120003, .res_to = 120001, .res_count = 2},
                   "雑談ボード", "★雑談ボードの #12 に対するレス(#2)です。★", kNextPost},
        HeaderCase{"KtResponseShowsZeroAsItsNote",
                   Article{.board = 3, .number = 1240, .res_to = 1234, .res_count = 13},
                   "雑談", "★雑談の #0 に対するレス(#13)です。★", kNextPost}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Entry 5 is the fourth article shown, but the read entry 4 still takes up a number.
TEST_F(ReaderLoopTest, ThePositionCountsReadEntriesToo) {
  UseThreads();
  Read({"", "", "", "q"});
  EXPECT_THAT(ts.console(), ShowsText("[    5/    7]"));
}

struct RefusalCase {
  const char* name;
  HostCode host;
  const char* mail_command;
  std::int16_t board;
  const char* command;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name << ", " << c.host << " " << QuotedText(c.command);
}

class MailRefusalTest : public ReaderLoopTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

// The editor is set so that composing, if it were reached, would show up among the started
// programs. The index holds one entry, so moving on would end the loop; the second showing
// therefore proves that the refusal returns to the same article.
TEST_P(MailRefusalTest, WritesTheLineAndShowsTheArticleAgain) {
  const RefusalCase& c = GetParam();
  ts.host().host_type = c.host;
  ts.setup().settings.MailCommand = c.mail_command;
  ts.setup().settings.Editor = "editor";
  UseOne(Article{.board = c.board, .number = 5, .res_to = 5});
  EXPECT_EQ(Read({c.command, "q"}), (std::vector<int>{1, 1}));
  EXPECT_THAT(ts.console(), ShowsText(std::string(">") + c.message + "\n\x1b[2J\x1b[H"));
  EXPECT_TRUE(ts.runner().starts.empty());
  EXPECT_FALSE(ts.Exists("TEST.UPT"));
}

// The two texts differ only in one blank: w on a mail article writes this one, m on a board
// article the next.
constexpr const char* kRefusedWithBlank = "KTCBBS or IRIS(彩)/彩姫 ログではメールを書けません。";
constexpr const char* kRefusedNoBlank = "KTCBBS or IRIS(彩)/彩姫ログではメールを書けません。";

INSTANTIATE_TEST_SUITE_P(
    Hosts, MailRefusalTest,
    ::testing::Values(
        RefusalCase{"KtcReplyToMail", HostCode::KTC, "", 0, "w", kRefusedWithBlank},
        RefusalCase{"KtcReplyToMailEvenWithMailCommand", HostCode::KTC, "MW", 0, "W", kRefusedWithBlank},
        RefusalCase{"KtcMail", HostCode::KTC, "", 1, "m", kRefusedNoBlank},
        RefusalCase{"IrisReplyToMail", HostCode::IRIS, "", 0, "w", kRefusedWithBlank},
        RefusalCase{"HimeMail", HostCode::HIME, "", 1, "M", kRefusedNoBlank}),
    [](const auto& instance) { return std::string(instance.param.name); });

// "w" on a mail article and "m" on a board article both reply by mail to the
// article's sender, quoting the shown article.
TEST_F(ReaderLoopTest, MailRepliesQuoteTheArticleAndShowItAgain) {
  // A new session for each round lets the program starts and PostCount begin at zero, so both
  // rounds can expect exactly one.
  for (auto [board, command] : {std::pair{0, "w"}, std::pair{1, "m"}}) {
    TestSession fresh;
    fresh.UseFileNames();
    fresh.host().host_type = HostCode::KT;
    fresh.setup().settings.Editor = "editor";
    // The bound board is an int, and braces forbid narrowing a non-constant int to int16_t, hence
    // the cast. FillIndex names the sender after the slot, which gives the SENDER1 looked for
    // below.
    reader_test::FillIndex(fresh.host().index,
                           {Article{.board = static_cast<std::int16_t>(board), .number = 5,
                                    .res_to = 5}});
    fresh.WriteFile("TEST.LOG", reader_test::ArticleLog(1));
    fresh.Type({command, "y", "q"});
    ReaderState at_first{.CurrentArticle = 1};
    ReadArticles(fresh.run(), fresh.setup(), fresh.host(), at_first);

    EXPECT_EQ(ShownPositions(fresh.console().output()), (std::vector<int>{1, 1})) << command;
    ASSERT_EQ(fresh.runner().starts.size(), 1u) << command;
    EXPECT_EQ(fresh.runner().starts[0].file, "temp.001");
    std::string uptext = fresh.ReadFile("TEST.UPT");
    EXPECT_THAT(AsText(uptext), ShowsText("SENDER1\r\n"));
    EXPECT_THAT(AsText(uptext), ShowsText(">Article 1\r\n"));
    EXPECT_EQ(fresh.run().counters.PostCount, 1);
  }
}

// The answer 100 calls the move off before the editor starts or a post file is made.
TEST_F(ReaderLoopTest, AMovedPostToNoBoardComposesNothing) {
  UseThreads();
  ts.setup().settings.Editor = "editor";
  EXPECT_EQ(Read({"o", "100", "q"}), (std::vector<int>{1, 1}));
  EXPECT_TRUE(ts.runner().starts.empty());
  EXPECT_FALSE(ts.Exists("TEST.UPT"));
}

// The second empty line answers the return key prompt of the cut. Taken as a reader command it
// would have brought up entry 3 instead of showing 2 again.
TEST_F(ReaderLoopTest, CutSavesTheShownArticleAndShowsItAgain) {
  UseThreads();
  EXPECT_EQ(Read({"", "c", "", "q"}), (std::vector<int>{1, 2, 2}));
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.0"), "Article 2\r\n");
  EXPECT_EQ(ts.run().counters.CutCount, 1);
}

// With a boss program set, z shows the article again; without one it moves on, as the navigation
// cases show.
TEST_F(ReaderLoopTest, ProgramsRunAndTheArticleShowsAgain) {
  UseThreads();
  ts.setup().settings.Editor = "editor";
  ts.setup().settings.Boss = "boss";
  ts.setup().settings.BossOptions = "-quiet";
  EXPECT_EQ(Read({"#", "z", "q"}), (std::vector<int>{1, 1, 1}));
  ASSERT_EQ(ts.runner().starts.size(), 2u);
  EXPECT_EQ(ts.runner().starts[0].program, "editor");
  EXPECT_TRUE(ts.runner().starts[0].file.starts_with("orben-")) << ts.runner().starts[0].file;  // a copy
  EXPECT_EQ(ts.runner().starts[1].program, "boss");
  EXPECT_EQ(ts.runner().starts[1].command_line, "-quiet");
}

TEST_F(ReaderLoopTest, TheViewerRunsOnTheArticleBeforeEachScreen) {
  UseThreads();
  ts.setup().settings.Viewer = "viewer";
  std::vector<std::string> viewed;
  // Reading the file inside the callback records its content at the moment the viewer runs; a look
  // after the loop could not tell the two runs apart.
  ts.runner().on_run = [&](const std::string&, const std::string& file) {
    viewed.push_back(ts.ReadFile(file));
  };
  EXPECT_EQ(Read({"", "q"}), (std::vector<int>{1, 2}));
  EXPECT_EQ(viewed, (std::vector<std::string>{"Article 1\r\n", "Article 2\r\n"}));
}

TEST_F(ReaderLoopTest, AMissingLogIsARuntimeError) {
  reader_test::FillIndex(ts.host().index, {Article{.number = 1, .res_to = 1}});
  // Set by hand because Read is not used here. No answer is typed either: the log is needed before
  // the first prompt, so the error comes first.
  state.CurrentArticle = 1;
  EXPECT_THROW(ReadArticles(ts.run(), ts.setup(), ts.host(), state), RuntimeError);
}

}  // namespace
