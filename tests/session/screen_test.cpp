#include "session/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/utf8_console.h"
#include "support/test_session.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

// After the answer the cursor goes up one row (ESC[A) and the prompt is erased (ESC[K), so the
// next line takes its place.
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
  ShowFile(t.screen(), t.setup(), "article.txt");
  EXPECT_TEXT_EQ(t.console().output(),
                 Shown(1, 18) + kContinue + Shown(19, 37) + kContinue + Shown(38, 40));
  EXPECT_FALSE(t.console().InputLeft());
}

TEST(ShowFileTest, ArticleWorkFileIsCutShortOnlyWhenAViewerIsSet) {
  {
    TestSession t;
    t.UseFileNames();
    t.setup().settings.Viewer = "/usr/bin/less";
    t.WriteFile("temp.002", NumberedLines(40));
    ShowFile(t.screen(), t.setup(), "temp.002");
    EXPECT_TEXT_EQ(t.console().output(), Shown(1, 17) + kCutShort);
  }
  {
    TestSession t;
    t.UseFileNames();
    t.WriteFile("temp.002", NumberedLines(40));
    t.Type({"", ""});
    ShowFile(t.screen(), t.setup(), "temp.002");
    EXPECT_TEXT_EQ(t.console().output(),
                   Shown(1, 18) + kContinue + Shown(19, 37) + kContinue + Shown(38, 40));
  }
  {
    // Another file is shown whole even with a viewer.
    TestSession t;
    t.UseFileNames();
    t.setup().settings.Viewer = "/usr/bin/less";
    t.WriteFile("temp.001", NumberedLines(18));
    ShowFile(t.screen(), t.setup(), "temp.001");
    EXPECT_TEXT_EQ(t.console().output(), Shown(1, 18));
  }
}

TEST(ShowFileTest, EmptyFileShowsOneEmptyLineAndMissingFileIsARunTimeError) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("empty.txt", "");
  ShowFile(t.screen(), t.setup(), "empty.txt");
  EXPECT_TEXT_EQ(t.console().output(), "\n");
  EXPECT_THROW(ShowFile(t.screen(), t.setup(), "missing.txt"), RuntimeError);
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
    ShowFile(t.screen(), t.setup(), "post.txt");
    const std::string from_file = t.console().output();
    t.console().ClearOutput();
    ShowText(t.screen(), t.setup().options, text);
    EXPECT_TEXT_EQ(t.console().output(), from_file);
  }
}

TEST(PagePauseTest, CountsLinesUpToAPageAndClearScreenStartsAgain) {
  TestSession t;
  t.setup().options.ExtraLines = 0;  // a page of five lines
  t.Type({"typed text is ignored"});
  ClearScreen(t.screen());
  for (int i = 0; i < 4; ++i) PagePause(t.screen(), t.setup().options, "written", "next");
  EXPECT_TEXT_EQ(t.console().output(), "\x1b[2J\x1b[H");
  PagePause(t.screen(), t.setup().options, "written", "next");
  EXPECT_TEXT_EQ(t.console().output(), "\x1b[2J\x1b[H" + kContinue);
  EXPECT_EQ(t.screen().PageLineCount, 0);
}

// "NN" and 87 full-width characters: 176 columns, three rows at 80 columns
// and two at 120.
std::string WideLine(int n) {
  std::string line = (n < 10 ? "0" : "") + std::to_string(n);
  for (int i = 0; i < 87; ++i) line += "あ";
  return line;
}

std::string WideLines(int from, int to, std::string_view line_end) {
  std::string text;
  for (int i = from; i <= to; ++i) text += WideLine(i) + std::string(line_end);
  return text;
}

// A console that the user resizes while the program waits for an answer.
class ResizedAtEachAnswer : public MemoryConsole {
 public:
  ResizedAtEachAnswer(std::vector<TerminalSize> sizes) : sizes_(std::move(sizes)) {
    PoseAsTerminal(sizes_.front());
  }
 protected:
  std::string ReadAnswer(std::size_t max) override {
    if (++answers_ < sizes_.size()) PoseAsTerminal(sizes_[answers_]);
    return MemoryConsole::ReadAnswer(max);
  }

 private:
  std::vector<TerminalSize> sizes_;
  std::size_t answers_ = 0;
};

// On a terminal a page holds ExtraLines + 5 rows (19 with the default), the
// line before the file counted as one: lines of three rows give pages of six
// lines, lines of two rows pages of nine, one line of 30 rows a page of its
// own, and a line that ends on the last column still one row.
TEST(ShowFileOnATerminalTest, PagesCountTheRowsOfEachLine) {
  struct Case {
    const char* what;
    TerminalSize size;
    std::string file;
    std::string shown;
    int answers;
  } cases[] = {
      {"three rows a line", {25, 80}, WideLines(1, 20, "\r\n"),
       WideLines(1, 6, "\n") + kContinue + WideLines(7, 12, "\n") + kContinue +
           WideLines(13, 18, "\n") + kContinue + WideLines(19, 20, "\n"),
       3},
      {"two rows a line", {25, 120}, WideLines(1, 20, "\r\n"),
       WideLines(1, 9, "\n") + kContinue + WideLines(10, 18, "\n") + kContinue +
           WideLines(19, 20, "\n"),
       2},
      {"a line of the terminal's width", {25, 7}, NumberedLines(40),
       Shown(1, 18) + kContinue + Shown(19, 37) + kContinue + Shown(38, 40), 2},
      {"lines taller than a page", {25, 10},
       std::string(250, 'a') + "\r\n" + std::string(250, 'b') + "\r\n",
       std::string(250, 'a') + "\n" + kContinue + std::string(250, 'b') + "\n", 1},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.UseFileNames();
    t.console().PoseAsTerminal(c.size);
    t.WriteFile("article.txt", c.file);
    for (int i = 0; i < c.answers; ++i) t.Type({""});
    ShowFile(t.screen(), t.setup(), "article.txt");
    EXPECT_TEXT_EQ(t.console().output(), c.shown) << c.what;
    EXPECT_FALSE(t.console().InputLeft()) << c.what;
  }
}

// The width is asked again for every page: a window made wider at the
// prompt fits more lines on the next page, one made narrower fewer.
TEST(ShowFileOnATerminalTest, AWindowResizedAtThePromptIsFollowed) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("article.txt", WideLines(1, 30, "\r\n"));
  ResizedAtEachAnswer console({{25, 80}, {25, 120}, {25, 80}});
  Screen screen(console);
  console.AddInput("\n\n\n\n");
  ShowFile(screen, t.setup(), "article.txt");
  EXPECT_TEXT_EQ(console.output(), WideLines(1, 6, "\n") + kContinue + WideLines(7, 15, "\n") +
                                       kContinue + WideLines(16, 21, "\n") + kContinue +
                                       WideLines(22, 27, "\n") + kContinue +
                                       WideLines(28, 30, "\n"));
  EXPECT_FALSE(console.InputLeft());
}

// Through the UTF-8 console a line is measured as it is shown: "‥" is two
// bytes of CP932 but one column in UTF-8, so 100 of them take two rows.
TEST(ShowFileOnATerminalTest, TheUtf8ConsoleCountsTheColumnsItShows) {
  std::string dots;
  for (int i = 0; i < 100; ++i) dots += "‥";
  std::string file;
  for (int i = 0; i < 12; ++i) file += dots + "\r\n";
  TestSession t;
  t.UseFileNames();
  t.WriteFile("article.txt", file);
  MemoryConsole inner("\n");
  inner.PoseAsTerminal({25, 80});
  Utf8Console console(inner, "C.UTF-8");
  Screen screen(console);
  ShowFile(screen, t.setup(), "article.txt");
  std::string shown = ToUtf8(dots + "\n");
  std::string expected;
  for (int i = 0; i < 9; ++i) expected += shown;  // 1 + 9 × 2 = 19 rows
  expected += ToUtf8(kContinue);
  for (int i = 0; i < 3; ++i) expected += shown;
  EXPECT_TEXT_EQ(inner.output(), expected);
}

TEST(ClearWorkFilesTest, EmptiesAllFiveWorkFiles) {
  TestSession t;
  t.UseFileNames();
  t.WriteFile("temp.001", "old post\r\n");
  ClearWorkFiles(t.setup().files);
  for (const char* name : {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta"}) {
    EXPECT_TRUE(t.Exists(name)) << name;
    EXPECT_TEXT_EQ(t.ReadFile(name), "") << name;
  }
}

}  // namespace
