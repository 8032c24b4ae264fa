#include "session/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

const std::string kContinue =
    "【続きがあります。リターンキーを押して下さい。】\x1b[A\x1b[K";
const std::string kCutShort = "                              【  以  下  略  】\n";

// "line 1\r\n" ... "line n\r\n"
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The screen of lines from..to, each with its console line end.
std::string Shown(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(ShowFileTest, PausesAfter18LinesThenAfterEvery19) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("article.txt", NumberedLines(40));
  t.Type({"", ""});
  ShowFile(t.session(), "article.txt");
  EXPECT_TEXT_EQ(t.console().output(),
                 Shown(1, 18) + kContinue + Shown(19, 37) + kContinue + Shown(38, 40));
  EXPECT_FALSE(t.console().InputLeft());
}

TEST(ShowFileTest, ArticleWorkFileIsCutShortOnlyWhenAViewerIsSet) {
  {
    TestSession t;
    t.UseFileNames();
    t.session().settings.Viewer = "/usr/bin/less";
    t.WriteFile("temp.002", NumberedLines(40));
    ShowFile(t.session(), "temp.002");
    EXPECT_TEXT_EQ(t.console().output(), Shown(1, 17) + kCutShort);
  }
  {
    TestSession t;
    t.UseFileNames();
    t.WriteFile("temp.002", NumberedLines(40));
    t.Type({"", ""});
    ShowFile(t.session(), "temp.002");
    EXPECT_TEXT_EQ(t.console().output(),
                   Shown(1, 18) + kContinue + Shown(19, 37) + kContinue + Shown(38, 40));
  }
  {
    // Another file is shown whole even with a viewer.
    TestSession t;
    t.UseFileNames();
    t.session().settings.Viewer = "/usr/bin/less";
    t.WriteFile("temp.001", NumberedLines(18));
    ShowFile(t.session(), "temp.001");
    EXPECT_TEXT_EQ(t.console().output(), Shown(1, 18));
  }
}

TEST(ShowFileTest, EmptyFileShowsOneEmptyLineAndMissingFileIsARunTimeError) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("empty.txt", "");
  ShowFile(t.session(), "empty.txt");
  EXPECT_TEXT_EQ(t.console().output(), "\n");
  EXPECT_THROW(ShowFile(t.session(), "missing.txt"), RuntimeError);
}

// A text in memory is shown as ShowFile shows the same bytes in a file.
TEST(ShowFileTest, ATextInMemoryIsShownLikeAFile) {
  const std::string texts[] = {NumberedLines(40), "", "a\r\nb", "cut\x1a off\r\n",
                               std::string(300, 'x') + "\r\n", "lone\nfeed\r\n"};
  for (const std::string& text : texts) {
    TestSession t;
    t.UseFileNames();
    t.WriteFile("post.txt", text);
    t.Type({"", "", "", ""});
    ShowFile(t.session(), "post.txt");
    const std::string from_file = t.console().output();
    t.console().ClearOutput();
    ShowText(t.session(), text);
    EXPECT_TEXT_EQ(t.console().output(), from_file);
  }
}

TEST(PagePauseTest, CountsLinesUpToAPageAndClearScreenStartsAgain) {
  TestSession t;
  t.session().options.ExtraLines = 0;  // a page of five lines
  t.Type({"typed text is ignored"});
  ClearScreen(t.session());
  for (int i = 0; i < 4; ++i) PagePause(t.session());
  EXPECT_TEXT_EQ(t.console().output(), "\x1b[2J\x1b[H");
  PagePause(t.session());
  EXPECT_TEXT_EQ(t.console().output(), "\x1b[2J\x1b[H" + kContinue);
  EXPECT_EQ(t.session().PageLineCount, 0);
}

TEST(ClearWorkFilesTest, EmptiesAllFiveWorkFiles) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("temp.001", "old post\r\n");
  ClearWorkFiles(t.session());
  for (const char* name : {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta"}) {
    EXPECT_TRUE(t.Exists(name)) << name;
    EXPECT_TEXT_EQ(t.ReadFile(name), "") << name;
  }
}

}  // namespace
