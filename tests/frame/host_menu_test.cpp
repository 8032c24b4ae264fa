/*
 * Drives the host menu with typed answers and checks which programs it starts and what it prints,
 * then runs BuildIndex() on logs made here and compares its count lines. UseFileNames() comes
 * first in each test, as it gives the setup its log name. A list of menu answers has to end with
 * one for quitting, since the menu asks again after other answers.
 */
#include "frame/host_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// Counts the places where a text occurs. The search moves on by one byte, so overlapping matches
// count too: "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

const std::string kPrompt = "Menu (K,B,I,H,M,U,G,C,E,#,Q) >";

TEST(RunHostMenuTest, EditorBossAndEnvironmentChoicesReturnToTheMenu) {
  TestSession t;
  t.UseFileNames();
  t.setup().settings.Editor = "/usr/bin/vi";
  // Seven answers but six prompts: the blank after "!" is taken by the environment screen. The
  // blank after "z" and the unknown "x" each just bring the menu back.
  t.Type({"#", "z", "", "x", "!", "", "Quit"});
  RunHostMenu(t.run(), t.setup());
  ASSERT_EQ(t.runner().starts.size(), 1u);  // "z" without BOSS starts nothing
  EXPECT_EQ(t.runner().starts[0].program, "/usr/bin/vi");
  EXPECT_TRUE(t.runner().starts[0].file.starts_with("orben-")) << t.runner().starts[0].file;  // a copy
  const std::string& out = t.console().output();
  EXPECT_EQ(CountOf(out, kPrompt), 6);
  EXPECT_EQ(CountOf(out, "☆あなたのＯＲＢＥＮ環境です☆"), 1);
  EXPECT_THAT(AsText(out), ShowsText(kPrompt + "\x1b[2J\x1b[H\x1b[2J\x1b[H\n★メニュー★"));
  EXPECT_THAT(AsText(out), ShowsText("開いているファイル \"TEST.LOG\"\n"));
}

TEST(RunHostMenuTest, BossKeyStartsTheBossProgramWithItsOptions) {
  TestSession t;
  t.UseFileNames();
  t.setup().settings.Boss = "/bin/boss";
  t.setup().settings.BossOptions = "-a b";
  t.Type({"Z", "q"});
  RunHostMenu(t.run(), t.setup());
  ASSERT_EQ(t.runner().starts.size(), 1u);
  EXPECT_EQ(t.runner().starts[0].program, "/bin/boss");
  EXPECT_EQ(t.runner().starts[0].command_line, "-a b");
}

// Makes a log of nothing but KT heading lines, numbered from 1001 upwards. No number comes twice,
// so the duplicates reported must be 0.
std::string KtPosts(int n) {
  std::string log;
  for (int i = 1; i <= n; ++i) log += "Message  #" + std::to_string(1000 + i) + " is from: A B\r\n";
  return log;
}

// The host run tells the post total (a warning when the table cannot hold
// it) and then what finishing found.
TEST(BuildIndexTest, WritesThePostCountAndTheDuplicates) {
  // 371 is one more than the table holds: the full total is still told, followed by the 370 that
  // are processed.
  const struct {
    int posts;
    std::string screen;
  } cases[] = {
      {2,
       "書き込み数のチェックをします。\nKTの書き込み数はのべ 2 個あります。\n"
       " 0 書き込み中、重複 0 個。\n"},
      {371,
       "書き込み数のチェックをします。\n書き込みが延べ370個を超えています。(371個)\n"
       "最初から370個を対象に処理します。\n 0 書き込み中、重複 0 個。\n"},
  };
  for (const auto& c : cases) {
    TestSession t;
    t.UseFileNames();
    t.WriteFile("TEST.LOG", KtPosts(c.posts));
    BuildIndex(t.console(), t.setup().files.LogPath.str(), *FindHostKind('K'));
    EXPECT_TEXT_EQ(t.console().output(), c.screen) << c.posts;
  }
}

TEST(BuildIndexTest, MissingLogIsARunTimeError) {
  TestSession t;
  // Only the name is set and no file is written. The lower-case letter must find the same host
  // kind, or there would be nothing to dereference.
  t.UseFileNames("GONE.LOG");
  EXPECT_THROW(BuildIndex(t.console(), t.setup().files.LogPath.str(), *FindHostKind('k')),
               RuntimeError);
}

}  // namespace
