/*
 * Tests the main menu as a loop that prints the menu, acts on the first letter typed in either
 * case, and prints the menu again until q. Run queues the answers for the menu and for the screens
 * it opens in one go, so their order has to match the order in which those screens ask. An answer
 * left over fails the test.
 */
#include "reader/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/reader_test_support.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::Article;
using reader_test::Count;

constexpr const char* kMenu =
    "\n"
    "★メインです。★\n"
    "[w]書き込む [r]レス書き [s]ﾘｰﾄﾞﾎﾟｲﾝﾀの設定 [#]ｱｯﾌﾟﾃｷｽﾄの編集\n"
    "[z]ボスが来た [q]メニューに戻る\n"
    "\n"
    "KT Main (R,S,W,#,Q) >";

class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() {
    ts.UseFileNames();
    ts.host().host_type = HostCode::KT;
    ts.host().index.Board(1).BoardTitle = "雑談";
    reader_test::FillIndex(ts.host().index, {Article{.number = 1, .res_to = 1},
                                          Article{.number = 2, .res_to = 2}});
    ts.WriteFile("TEST.LOG", reader_test::ArticleLog(2));
  }

  void Run(std::initializer_list<std::string_view> answers) {
    ts.Type(answers);
    MainScreen(ts.run(), ts.setup(), ts.host());
    EXPECT_FALSE(ts.console().InputLeft());
  }
  const std::string& Out() { return ts.console().output(); }

  TestSession ts;
};

TEST_F(MainScreenTest, ShowsTheMenuAndReturnsOnQ) {
  Run({"q"});
  EXPECT_TEXT_EQ(Out(), kMenu);
}

// With no Boss set, z does no more than an unknown letter: four answers, four menus, no program
// started.
TEST_F(MainScreenTest, EmptyLinesAndUnknownLettersShowTheMenuAgain) {
  Run({"", "x", "z", "Q"});
  EXPECT_TEXT_EQ(Out(), std::string(kMenu) + kMenu + kMenu + kMenu);
  EXPECT_TRUE(ts.runner().starts.empty());
}

// The menu takes "read", the reader takes two empty lines and runs past article 2, then the menu
// takes R, the reader q and the menu the last q. That makes three menus, and the final 1 in the
// positions shows that reading starts over.
TEST_F(MainScreenTest, ReadRunsTheReaderFromTheFirstArticleAndEmptiesTheWorkFiles) {
  Run({"read", "", "", "R", "q", "q"});
  EXPECT_EQ(reader_test::ShownPositions(Out()), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(Count(Out(), "KT Main (R,S,W,#,Q) >"), 3);
  EXPECT_TRUE(ts.Exists("temp.002"));
  EXPECT_TEXT_EQ(ts.ReadFile("temp.002"), "");
  EXPECT_TEXT_EQ(ts.ReadFile("temp.000"), "");
}

TEST_F(MainScreenTest, ReadWithNothingUnreadReturnsToTheMenuAtOnce) {
  ts.host().index.Entry(1).Unread = false;
  ts.host().index.Entry(2).Unread = false;
  Run({"r", "q"});
  EXPECT_TEXT_EQ(Out(), std::string(kMenu) + kMenu);
}

TEST_F(MainScreenTest, SMovesTheReadPointer) {
  ts.host().index.ReadPointerCount = 1;
  ts.host().index.ReadPointer(1) = "96/12/24 09:00:00";
  Run({"S", "1", "q"});
  EXPECT_THAT(AsText(Out()),
              ShowsText("リードポインタを 96/12/24 09:00:00 に設定します。\n\n★メインです。★"));
}

// The answer 100 abandons the post, yet the old text in temp.002 is still gone afterwards.
TEST_F(MainScreenTest, WStartsANewPostAndEmptiesTheWorkFiles) {
  ts.WriteFile("temp.002", "left over\r\n");
  Run({"W", "100", "q"});
  EXPECT_THAT(AsText(Out()), ShowsText("書き込むのをやめます。\n\n★メインです。★"));
  EXPECT_TEXT_EQ(ts.ReadFile("temp.002"), "");
}

TEST_F(MainScreenTest, HashEditsTheUpTextAndZRunsTheBossProgramWhenSet) {
  ts.setup().settings.Editor = "editor";
  ts.setup().settings.Boss = "boss";
  Run({"#", "Z", "q"});
  ASSERT_EQ(ts.runner().starts.size(), 2u);
  EXPECT_EQ(ts.runner().starts[0].program, "editor");
  EXPECT_TRUE(ts.runner().starts[0].file.starts_with("orben-")) << ts.runner().starts[0].file;  // a copy
  EXPECT_EQ(ts.runner().starts[1].program, "boss");
  // Each program run puts two clear-screen sequences between one menu and the next.
  EXPECT_TEXT_EQ(Out(), std::string(kMenu) + "\x1b[2J\x1b[H\x1b[2J\x1b[H" + kMenu + "\x1b[2J\x1b[H\x1b[2J\x1b[H" + kMenu);
}

}  // namespace
