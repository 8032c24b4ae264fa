// The program at home on Linux: --help and --version, orben.cfg in the user's
// configuration folder, and whole sessions through the UTF-8 console.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/help.h"
#include "platform/utf8_console.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

const std::string kSmallLog = "a made-up log line\r\n";
const std::string kLookForSettings =
    "ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ または ﾊﾟｽの通ったﾃﾞｨﾚｸﾄﾘの orben.cfg をチェックします。\n";
const std::string kEnvironmentCheck = "－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－\n";

TEST(LinuxE2eTest, HelpAndVersionAloneWriteTheirTextAndTouchNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string screen;
  } cases[] = {
      {{"--help"}, {}, HelpText()},
      {{"--version"}, {}, VersionText()},
      {{"--version"}, {"ORBEN_CONSOLE=UTF-8"},
       Utf8(u8"ORBEN ver 0.ぬらめ\norben ") + ORBEN_BUILD_VERSION + "\n"},
      {{"--help"}, {"ORBEN_CONSOLE=UTF-8"}, ToUtf8(HelpText())},
  };
  for (const Case& c : cases) {
    E2e e2e;
    e2e.WriteFile("TEST.LOG", kSmallLog);
    e2e.WriteFile("orben.cfg", "SET TMP=tmp/\r\n");
    E2eResult r = e2e.Run(c.args, "", c.env);
    EXPECT_TEXT_EQ(r.screen, c.screen) << c.args[0];
    EXPECT_EQ(r.exit_code, 0) << c.args[0];
    EXPECT_EQ(e2e.Files(), (std::vector<std::string>{"TEST.LOG", "orben.cfg"})) << c.args[0];
  }
  EXPECT_TEXT_EQ(HelpText().substr(0, HelpText().find('\n')),
                 "使い方:ORBEN [ログファイル] ([オプション])");
}

// An argument beginning with "--" is never a log: one that orben does not
// know, or an option out of its place, is a usage error before anything else
// happens (no title screen, no file touched), so a script can tell a typing
// error from a run. The usage goes to standard error in the console's
// character set.
TEST(LinuxE2eTest, AStrayOptionIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string errors;
  } cases[] = {
      {{"--hlep"}, {}, "orben: --hlep というオプションはありません。\n" + UsageText()},
      {{"--exprot", "mbox", "--host", "k", "TEST.LOG"},
       {},
       "orben: --exprot というオプションはありません。\n" + UsageText()},
      {{"TEST.LOG", "--270"}, {}, "orben: --270 というオプションはありません。\n" + UsageText()},
      {{"--help", "270"}, {}, "orben: --help の使い方が違います。\n" + UsageText()},
      {{"TEST.LOG", "--export", "mbox"}, {}, "orben: --export の使い方が違います。\n" + UsageText()},
      {{"--hlep"}, {"LANG=C.UTF-8"},
       ToUtf8("orben: --hlep というオプションはありません。\n" + UsageText())},
  };
  for (const Case& c : cases) {
    E2e e2e;
    e2e.WriteFile("TEST.LOG", kSmallLog);
    e2e.WriteFile("orben.cfg", "SET TMP=tmp/\r\n");
    E2eResult r = e2e.Run(c.args, "\n", c.env);
    EXPECT_EQ(r.exit_code, 2) << c.args[0];
    EXPECT_TEXT_EQ(r.screen, "") << c.args[0];
    EXPECT_TEXT_EQ(r.errors, c.errors) << c.args[0];
    EXPECT_EQ(e2e.Files(), (std::vector<std::string>{"TEST.LOG", "orben.cfg"})) << c.args[0];
  }
}

// A log whose name begins with "-" is given with its directory.
TEST(LinuxE2eTest, ALogNamedWithADashIsGivenAsDotSlashName) {
  E2e e2e;
  e2e.WriteFile("-x", kSmallLog);
  E2eResult r = e2e.Run({"./-x"}, "\nq\n");
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥./-x\n"
                           "レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥-x.UPT\n"));
  EXPECT_THAT(r, ShowsText("おつかれさまでした。\n"));
  EXPECT_TEXT_EQ(r.errors, "");
}

// Each orben.cfg sets its own UpText extension, so the log check shows which
// one was read.
TEST(LinuxE2eTest, SettingsFileIsAlsoFoundInTheConfigFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // orben.cfg files to put in place, relative
    std::vector<std::string> env;    // "@" stands for the run folder
    std::string found;               // relative path of the file read; empty: none
  } cases[] = {
      {"XDG_CONFIG_HOME", {"xdg/orben/orben.cfg"}, {"XDG_CONFIG_HOME=@/xdg", "HOME=@/home"},
       "xdg/orben/orben.cfg"},
      {"HOME when XDG_CONFIG_HOME is unset", {"home/.config/orben/orben.cfg"}, {"HOME=@/home"},
       "home/.config/orben/orben.cfg"},
      {"XDG_CONFIG_HOME set: HOME is not searched", {"home/.config/orben/orben.cfg"},
       {"XDG_CONFIG_HOME=@/xdg", "HOME=@/home"}, ""},
      {"relative XDG_CONFIG_HOME is ignored",
       {"xdg/orben/orben.cfg", "home/.config/orben/orben.cfg"},
       {"XDG_CONFIG_HOME=xdg", "HOME=@/home"}, "home/.config/orben/orben.cfg"},
      {"current directory first", {"orben.cfg", "xdg/orben/orben.cfg"},
       {"XDG_CONFIG_HOME=@/xdg"}, "orben.cfg"},
      {"PATH before the config folder", {"bin/orben.cfg", "xdg/orben/orben.cfg"},
       {"XDG_CONFIG_HOME=@/xdg", "PATH=/usr/bin:/bin:@/bin"}, "bin/orben.cfg"},
      {"a folder named orben.cfg does not count", {"xdg/orben/orben.cfg/x"},
       {"XDG_CONFIG_HOME=@/xdg", "HOME=@/home"}, ""},
  };
  for (const Case& c : cases) {
    E2e e2e;
    const std::string run = e2e.dir().string();
    e2e.WriteFile("TEST.LOG", kSmallLog);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      e2e.WriteFile(c.files[i], "SET UPEXT=U" + std::to_string(i) + "\r\n");
    }
    std::vector<std::string> env;
    for (std::string entry : c.env) {
      for (std::size_t at; (at = entry.find('@')) != std::string::npos;) entry.replace(at, 1, run);
      env.push_back(entry);
    }
    E2eResult r = e2e.Run({"TEST.LOG"}, "\nq\n", env);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    if (c.found.empty()) {
      EXPECT_THAT(r, ShowsText(kLookForSettings +
                               "orben.cfg が見付かりません。デフォルト値を採用します。\n" +
                               kEnvironmentCheck))
          << c.what;
      EXPECT_THAT(r, ShowsText("TEST.UPT\n")) << c.what;
      continue;
    }
    std::size_t index = 0;
    while (c.files[index] != c.found) ++index;
    EXPECT_THAT(r, ShowsText(kLookForSettings + run + "/" + c.found + " の内容を有効にします。\n" +
                             kEnvironmentCheck))
        << c.what << "\n" << Utf8Text(r.screen);
    EXPECT_THAT(r, ShowsText("TEST.U" + std::to_string(index) + "\n"))
        << c.what;
  }
}

// One session typed twice, on a CP932 terminal and on a UTF-8 one: the UTF-8
// screen is the CP932 screen converted, and the UpText is the same bytes. The
// new post's title is longer than its 50 bytes, and the cut falls in the
// middle of a double-byte character: the limit counts CP932 bytes, and the
// half character shows as U+FFFD without taking the rest of the line with it.
TEST(LinuxE2eTest, SessionThroughTheUtf8ConsoleWritesTheSameUpText) {
  const std::u8string_view typed =
      u8"\n"          // title screen
      u8"k\n"         // KT host run
      u8"r\n"         // read: the first unread article is a mail
      u8"w\n"         // answer it
      u8"\n"          // write it
      u8"q\n"         // back to the main screen
      u8"w\n"         // new post
      u8"2\n"         // on board 2
      u8"ｱ遠くの山まで見えるほど空気が澄んでいて、本当に気持ちの良い朝でしたね\n"
      u8"\n"          // the title is right
      u8"y\n"         // write it
      u8"q\nq\n";     // main screen, host menu
  struct Run {
    std::string screen;  // with the run folder written as "@"
    std::string uptext;
  } runs[2];
  for (int utf8 = 0; utf8 < 2; ++utf8) {
    E2e e2e;
    e2e.CopyFile(E2e::SourcePath("examples/ktbbs.log"), "HOBBY.LOG");
    std::string editor = e2e.MakeAppendingEditor("ed.sh", "雪の話、ありがとうございます。\r\n");
    e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + "\r\nSET USER=ひなた\r\nSET ORBEN=287\r\n");
    std::vector<std::string> env;
    if (utf8) env.push_back("ORBEN_CONSOLE=UTF-8");
    std::string input = utf8 ? Utf8(typed) : ToCp932(Utf8(typed));
    E2eResult r = e2e.Run({"HOBBY.LOG"}, input, env);
    EXPECT_EQ(r.exit_code, 0) << utf8;
    std::string screen = r.screen;
    const std::string folder = e2e.dir().string();
    for (std::size_t at; (at = screen.find(folder)) != std::string::npos;) {
      screen.replace(at, folder.size(), "@");
    }
    runs[utf8] = {screen, e2e.ReadFile("HOBBY.UPT")};
  }
  const Run& cp932 = runs[0];
  const Run& utf8 = runs[1];
  EXPECT_THAT(AsText(cp932.screen), ShowsText("書き込み数‥‥‥‥‥‥‥‥‥  2個です。"));
  EXPECT_TEXT_EQ(utf8.screen, ToUtf8(cp932.screen));
  EXPECT_TEXT_EQ(utf8.uptext, cp932.uptext);

  const std::string title = "ｱ遠くの山まで見えるほど空気が澄んでいて、本当に気持ち";
  const std::string cut_title = title.substr(0, 50);  // ends in the first byte of 持
  EXPECT_THAT(AsText(utf8.uptext), ShowsText("\r\n" + cut_title + "\r\n"));
  const std::string shown_title =
      Utf8(u8"題名 :ｱ遠くの山まで見えるほど空気が澄んでいて、本当に気\uFFFD でＯＫ？");
  EXPECT_THAT(AsText(utf8.screen), ShowsText(shown_title));
}

}  // namespace
