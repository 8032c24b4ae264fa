/*
 * Checks the help and version texts and the way a lone option brings them up instead of a normal
 * run. The texts are first examined by themselves, then through ShowInformation() with various
 * argument lists, and last through RunProgram() with its exit code. Output goes to consoles in
 * memory and is compared in full. One more console throws at every write, to show that such an
 * error ends as an exit code.
 */
#include "frame/help.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/driver.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/runtime_error.h"
#include "session/settings.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// Splits a text at its line ends. The views point into the caller's text, which must outlive them.
// A closing line end adds no empty line, while an empty line inside is kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

TEST(HelpTest, HelpOpensWithTheUsageLineAndFitsEightyColumns) {
  // Kept in a variable because Lines() returns views into it; views into a temporary string would
  // dangle.
  std::string help = HelpText();
  ASSERT_FALSE(help.empty());
  EXPECT_TEXT_EQ(Lines(help).front(), "使い方:ORBEN [ログファイル] ([オプション])");
  EXPECT_EQ(help.back(), '\n');
  // A CP932 byte is one column on the terminal (a double-byte character two).
  for (std::string_view line : Lines(help)) EXPECT_LE(line.size(), 79u) << QuotedText(line);
  for (std::string_view word : {"orben.cfg", "XDG_CONFIG_HOME", "ORBEN_CONSOLE", "BGLOADER",
                                "256", "0-31", "[N]", "--export", "--host"}) {
    EXPECT_THAT(AsText(help), ShowsText(word));
  }
}

// The host kinds two to a line, and their letters where the export is told.
TEST(HelpTest, TheHostKindsStandTwoToALineAndTheExportListsTheirLetters) {
  const std::string help = HelpText();
  EXPECT_THAT(AsText(help),
              ShowsText("ホストの種類はメニューの文字で選びます:\n"
                        "  [K] KTBBS/KTCBBS (KTモード)    [B] KTBBS BaseNote System\n"
                        "  [I] IRIS(彩)                   [H] 彩姫\n"
                        "  [M] mmm (KTXmmm)               [U] mmm (mmmUP)\n"
                        "  [G] BigModel                   [C] ネットクック\n"
                        "  [E] 絵理香Ｋ版                 [N] Internet Mail (ESEMAIL)\n"
                        "  [!] ORBEN環境  [#] レスファイルの編集  [z] ボスが来た  [q] 終了\n"
                        "\n書き出し (--export):\n"));
  // The letters stand in the order of the menu above. The line ends around the pattern make sure
  // that it fills a line of its own.
  EXPECT_THAT(AsText(help), ShowsText("\n  文字はホストメニューの文字 (K B I H M U G C E N、"
                                      "大文字でも小文字でも)。\n"));
}

TEST(HelpTest, VersionNamesTheProgramVersionAndTheBuild) {
  // The build version is joined to its neighbours as a string literal at compile time, so the
  // macro has to expand to a quoted string.
  EXPECT_EQ(VersionText(), std::string(kVersionText) + "\norben " ORBEN_BUILD_VERSION "\n");
}

// An option counts only when it is the single argument and is spelled exactly so: a second
// argument, capitals, a short form or an attached value all leave it to the normal run.
TEST(HelpTest, OnlyALoneOptionIsRecognised) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // empty: not recognised
  } cases[] = {
      {{"--help"}, HelpText()},
      {{"--version"}, VersionText()},
      {{}, ""},
      {{"--help", "270"}, ""},
      {{"HOBBY.LOG", "--version"}, ""},
      {{"--HELP"}, ""},
      {{"-h"}, ""},
      {{"--help=x"}, ""},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    // The result must agree with the output: true when a text was shown, false with the console
    // left untouched.
    EXPECT_EQ(ShowInformation(c.args, console), !c.shown.empty())
        << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_TEXT_EQ(console.output(), c.shown);
  }
}

// No console input is given: reaching the title screen would end with the
// console error instead of exit code 0.
TEST(HelpTest, RunProgramAnswersBeforeTheTitleScreenOnEitherConsole) {
  // The expected bytes are UTF-8 whatever the encoding of the ordinary literals, which hold CP932
  // here. Its characters are of type char8_t, hence the cast when the string is built.
  const std::u8string_view utf8_version = u8"ORBEN ver 0.ぬらめ\norben ";
  struct Case {
    std::string arg;
    std::vector<std::string> env;
    std::string shown;
  } cases[] = {
      {"--help", {}, HelpText()},
      {"--version", {}, VersionText()},
      {"--version", {"ORBEN_CONSOLE=UTF-8"},
       std::string(reinterpret_cast<const char*>(utf8_version.data()), utf8_version.size()) +
           ORBEN_BUILD_VERSION + "\n"},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    RecordingRunner runner;
    FixedClock clock({1996, 12, 24, 9, 5, 3});
    EXPECT_EQ(RunProgram({c.arg}, console, runner, clock, Environment(c.env)), 0) << c.arg;
    EXPECT_TEXT_EQ(console.output(), c.shown) << c.arg;
    EXPECT_TRUE(runner.starts.empty());
  }
}

// A console that cannot write (standard output on a full disk).
class FullConsole : public Console {
 public:
  // The number given here is the one RunProgram() has to return.
  void Write(std::string_view) override { throw RuntimeError(28, "console output"); }

 protected:
  std::string ReadAnswer(std::size_t) override { return {}; }
};

TEST(HelpTest, AConsoleThatCannotWriteEndsWithItsErrorNumber) {
  // Covers both ways into the program, the lone option and a normal run with a log name; neither
  // may let the exception escape.
  for (const char* arg : {"--help", "TEST.LOG"}) {
    FullConsole console;
    RecordingRunner runner;
    FixedClock clock({1996, 12, 24, 9, 5, 3});
    EXPECT_EQ(RunProgram({arg}, console, runner, clock, Environment()), 28) << arg;
  }
}

}  // namespace
