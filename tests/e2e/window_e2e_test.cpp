// The program in a terminal window (a pseudo-terminal of a set size, the
// UTF-8 console): an article whose lines are wider than the window and the
// article list page by the rows the terminal shows, a window resized at a
// prompt is followed, the default's rows come from the terminal unless
// orben.cfg gives an options number, and through a pipe the pages are the
// lines they always were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader/reader_test_support.h"
#include "support/e2e.h"
#include "support/pty_run.h"
#include "support/screen_matcher.h"
#include "support/terminal_model.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using ::testing::Each;
using ::testing::Le;

const std::vector<std::string> kUtf8Terminal = {"LANG=C.UTF-8"};

// The prompts as the UTF-8 console shows them.
const std::string kTitlePrompt = ToUtf8("★リターンキーを押して下さい。★");
const std::string kMenuPrompt = "Menu (K,B,I,H,M,U,G,C,E,#,Q) >";
const std::string kMainPrompt = "KT Main (R,S,W,#,Q) >";
const std::string kResponsePrompt = "KT Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >";
const std::string kContinuePrompt = ToUtf8("【続きがあります。リターンキーを押して下さい。】");
const std::string kListPrompt = "[0]:END>";
const std::string kPressEnter = ToUtf8("【リターンキーを押して下さい。】");

// The continuation prompt and what follows it: through a pipe the cursor
// goes up and the prompt is erased; on a terminal the Enter typed comes
// between.
const std::string kContinuePrompt932 = "【続きがあります。リターンキーを押して下さい。】";
const std::string kContinue = kContinuePrompt932 + "\x1b[A\x1b[K";
const std::string kContinueTyped = kContinuePrompt932 + "\n\x1b[A\x1b[K";

// "NN" and 87 full-width characters: 176 columns, three rows at 80 columns
// and two at 120.
std::string WideLine(int n) {
  std::string line = (n < 10 ? "0" : "") + std::to_string(n);
  for (int i = 0; i < 87; ++i) line += "あ";
  return line;
}

struct Message {
  int number;  // 0: a private mail
  std::string handle;
  std::string title;
  std::vector<std::string> body;
};

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// A KTBBS session: the read pointer, one board and the messages, in CP932.
std::string KtLog(const std::vector<Message>& messages) {
  std::string log = "ATDT 0120-000-000\r\n\r\nCONNECT 14400\r\n\r\n"
                    "日付が 96/12/20 00:00:00 以降の書込を読みます。\r\n\r\n" +
                    Padded("   1  " + Padded("CHAT", 9) + "雑談ボード", 48) + " 未読なし\r\n\r\n";
  for (const Message& m : messages) {
    if (m.number == 0) {
      log += "Private Message from: USR00034 " + m.handle + " to: USR00012 みずき\r\n";
      log += "Time: 96/12/23 08:15:00\r\n";
    } else {
      log += "Message  #" + std::to_string(m.number) + " is from: USR00012 " + m.handle + "\r\n";
      log += "Time: 96/12/19 21:30:05 Sec     1: 雑談ボード\r\n";
    }
    log += "Subj: " + m.title + "\r\n";
    for (const std::string& line : m.body) log += line + "\r\n";
    log += "\r\n";
  }
  return log + "[RET]:next\r\n\r\nNO CARRIER\r\n";
}

// One article of 30 lines of 176 columns, then a short one.
std::string WideArticleLog() {
  Message wide{.number = 1001, .handle = "みずき", .title = "長い行", .body = {}};
  for (int n = 1; n <= 30; ++n) wide.body.push_back(WideLine(n));
  return KtLog({wide, Message{.number = 1002, .handle = "たかし", .title = "短い", .body = {"はい。"}}});
}

// 60 private mails whose list lines take 87 columns: a title cut to 34
// bytes and a handle of 24 bytes (a board message keeps 14 bytes of it).
std::string LongListLog() {
  std::vector<Message> messages;
  for (int n = 1; n <= 60; ++n) {
    messages.push_back({.number = 0,
                        .handle = "ながいハンドルネームの人",
                        .title = "A rather long title of the mail no." + std::to_string(n),
                        .body = {"本文です。"}});
  }
  return KtLog(messages);
}

// The screen in CP932 with the line ends the program wrote, for the screen
// matcher.
std::string ProgramBytes(std::string_view terminal_screen) {
  std::string lf;
  for (std::size_t i = 0; i < terminal_screen.size(); ++i) {
    bool before_line_feed = i + 1 < terminal_screen.size() && terminal_screen[i + 1] == '\n';
    if (terminal_screen[i] != '\r' || !before_line_feed) lf += terminal_screen[i];
  }
  return ToCp932(lf);
}

// Enter at the title screen, "k" at the host menu and "r" at the main
// screen: the first article is on its way.
bool StartReading(PtyRun& run) {
  return run.Answer(kTitlePrompt, "") && run.Answer(kMenuPrompt, "k") &&
         run.Answer(kMainPrompt, "r");
}

// "q" at the reader, the main screen and the host menu; the run's end.
E2eResult QuitFromTheReader(PtyRun& run) {
  bool quit = run.Answer(kResponsePrompt, "q") && run.Answer(kMainPrompt, "q") &&
              run.Answer(kMenuPrompt, "q");
  E2eResult r = run.Finish();
  EXPECT_TRUE(quit) << Utf8Text(ProgramBytes(r.screen));
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(ProgramBytes(r.screen));
  return r;
}

struct SizeCase {
  TerminalSize size;
  int article_pauses;  // continuation prompts in the article of 30 wide lines
  int list_pages;      // pages of the list of 60 articles
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.size.columns << "x" << c.size.rows;
}

class WindowPagesTest : public ::testing::TestWithParam<SizeCase> {
 protected:
  TerminalSize size() const { return GetParam().size; }
  E2e e2e;
};

// With the rows from the terminal a page is rows - 6 rows, so the header
// line, the page and its prompt fit in the window; the 30 lines of three
// (or two) rows take six (or two) pages, every one on the screen whole.
TEST_P(WindowPagesTest, AnArticleOfWideLinesPagesByTheRowsItTakes) {
  e2e.WriteFile("TEST.LOG", WideArticleLog());
  PtyRun run(e2e, {"TEST.LOG"}, size(), kUtf8Terminal);
  ASSERT_TRUE(StartReading(run));
  EXPECT_EQ(run.AnswerEach(kContinuePrompt, "", kResponsePrompt), GetParam().article_pauses);
  E2eResult r = QuitFromTheReader(run);

  EXPECT_THAT(PageRowsAtEach(run, kContinuePrompt), Each(Le(size().rows)));
  EXPECT_THAT(PageRowsAtEach(run, kResponsePrompt), Each(Le(size().rows)));
  std::string shown = ProgramBytes(r.screen);
  EXPECT_THAT(AsText(shown), ShowsText("[    1/    2]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"
                                       "Message  #1001 is from: USR00012 みずき\n"));
  for (int n : {1, 17, 30}) EXPECT_THAT(AsText(shown), ShowsText(WideLine(n) + "\n"));
}

// The lines of the list take two rows at 80 columns: a page holds ten of
// them under its two heading lines; at 120 columns 36 of one row.
TEST_P(WindowPagesTest, TheArticleListPagesByTheRowsItTakes) {
  e2e.WriteFile("TEST.LOG", LongListLog());
  PtyRun run(e2e, {"TEST.LOG"}, size(), kUtf8Terminal);
  ASSERT_TRUE(StartReading(run));
  ASSERT_TRUE(run.Answer(kResponsePrompt, "i"));
  EXPECT_EQ(run.AnswerEach(kListPrompt, "", kResponsePrompt), GetParam().list_pages);
  E2eResult r = QuitFromTheReader(run);

  EXPECT_THAT(PageRowsAtEach(run, kListPrompt), Each(Le(size().rows)));
  EXPECT_THAT(AsText(ProgramBytes(r.screen)),
              ShowsText(" 60:Bord#   0 #  60「A rather long title of the mail no..」 by."
                        "ながいハンドルネームの人\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPagesTest,
                         ::testing::Values(SizeCase{{.rows = 25, .columns = 80}, 5, 6},
                                           SizeCase{{.rows = 40, .columns = 120}, 1, 2}),
                         [](const auto& instance) {
                           return std::to_string(instance.param.size.columns) + "x" +
                                  std::to_string(instance.param.size.rows);
                         });

// The window is made narrower at the first prompt: the next page is counted
// with the new width (11 lines of three rows instead of 15 of two).
TEST(WindowResizeTest, AWindowResizedBetweenTwoPagesIsFollowed) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", WideArticleLog());
  PtyRun run(e2e, {"TEST.LOG"}, {.rows = 40, .columns = 120}, kUtf8Terminal);
  ASSERT_TRUE(StartReading(run));
  ASSERT_TRUE(run.WaitFor(kContinuePrompt));
  run.Resize({.rows = 40, .columns = 80});  // while the program waits at the prompt
  ASSERT_TRUE(run.Type(""));
  EXPECT_EQ(run.AnswerEach(kContinuePrompt, "", kResponsePrompt), 1);
  E2eResult r = QuitFromTheReader(run);

  EXPECT_THAT(PageRowsAtEach(run, kContinuePrompt), Each(Le(40)));
  std::string page;
  for (int n = 16; n <= 26; ++n) page += WideLine(n) + "\n";
  EXPECT_THAT(AsText(ProgramBytes(r.screen)),
              ShowsText(WideLine(15) + "\n" + kContinueTyped + page + kContinuePrompt932));
}

// Through a pipe nothing changes: the article pages by lines, 18 (its three
// heading lines and 15 of the wide ones) and then the rest, byte for byte as
// the program always wrote it.
TEST(WindowPipeTest, ThroughAPipeTheSameLogPagesByLines) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", WideArticleLog());
  E2eResult r = e2e.Run({"TEST.LOG"}, "\nk\nr\n\nq\nq\nq\n");
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  std::string page;
  for (int n = 1; n <= 15; ++n) page += WideLine(n) + "\n";
  page += kContinue;
  for (int n = 16; n <= 30; ++n) page += WideLine(n) + "\n";
  EXPECT_THAT(r, ShowsText("\x1b[2J\x1b[H[    1/    2]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"
                           "Message  #1001 is from: USR00012 みずき\n"
                           "Time: 96/12/19 21:30:05 Sec     1: 雑談ボード\n"
                           "Subj: 長い行\n" +
                           page + "\n[RET]次の話題 [w]レス書く"));
  EXPECT_EQ(reader_test::Count(r.screen, kContinue), 1);
}

// The "!" screen shows the rows in use: the terminal's 40 without ORBEN in
// orben.cfg, the 25 of ORBEN=270 with it.
TEST(WindowRowsTest, TheDefaultTakesTheTerminalsRowsAndOrbenCfgWins) {
  struct Case {
    const char* settings;
    const char* rows;
  } cases[] = {{"SET TMP=./\r\n", "40"}, {"SET ORBEN=270\r\n", "25"}};
  for (const Case& c : cases) {
    E2e e2e;
    e2e.WriteFile("TEST.LOG", WideArticleLog());
    e2e.WriteFile("orben.cfg", c.settings);
    PtyRun run(e2e, {"TEST.LOG"}, {.rows = 40, .columns = 120}, kUtf8Terminal);
    ASSERT_TRUE(run.Answer(kTitlePrompt, ""));
    ASSERT_TRUE(run.Answer(kMenuPrompt, "!"));
    ASSERT_TRUE(run.Answer(kPressEnter, ""));
    ASSERT_TRUE(run.Answer(kMenuPrompt, "q"));
    E2eResult r = run.Finish();
    EXPECT_EQ(r.exit_code, 0) << c.settings;
    EXPECT_THAT(AsText(ProgramBytes(r.screen)),
                ShowsText(std::string("行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥") + c.rows + "\n"))
        << c.settings;
  }
}

}  // namespace
