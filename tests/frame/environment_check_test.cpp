/*
 * Checks what CheckEnvironment() reports and changes in the settings of a run, and the list that
 * ShowEnvironment() draws from them. A setting that is missing or of no use brings a message, kept
 * in the constants below, and some are replaced by a fallback or emptied. The tests make files in
 * the session's own directory, against which relative names are resolved, and read started
 * programs from the runner's list. The background loader comes before all output of the check, so
 * its test looks at the console at the moment of the start.
 */
#include "frame/environment_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/environment.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// The messages carry their own line ends, so a test can join them in the order in which the check
// prints them.
const std::string kHeading = "－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－\n";
const std::string kNoEdit = "変数 EDIT が設定されていません。\n";
const std::string kNoLog =
    "変数 LOG が設定されていません。\nカレントディレクトリにログファイルを検索します。\n";
const std::string kNoUpt =
    "変数 UPT が設定されていません。\nログディレクトリにアップテキストを作成します。\n";
const std::string kBadUpExt =
    "変数 UPEXT が設定されていないか設定が異常です。\nデフォルト値 UPT に設定します。\n";
const std::string kNoTmp =
    "変数 TMP が設定されていません。\nカレントディレクトリにテンポラリファイルを作成します。\n";
const std::string kBadTmp =
    "テンポラリディレクトリが正しく設定されていません。\n"
    "カレントディレクトリにレンポラリファイルを作成します。\n";
const std::string kNoMail =
    "変数 MAIL() が設定されていません。\nIRIS(彩)/彩姫モードでメールを書けません。\n";
const std::string kNoBoss =
    "変数 BOSS が設定されていません。\nボスが来たモードを設定しません。\n";
const std::string kNoView = "変数 VIEW が設定されていません。\n外部ビューアーを設定しません。\n";

// A setup with the start values of a run (options not yet decoded).
struct CheckSession {
  TestSession t;
  // Puts the options back to their undecoded state, so that the values a test finds after the
  // check were set by the check.
  CheckSession() { t.setup().options = OptionFlags{}; }
  RunSetup& s() { return t.setup(); }
};

TEST(CheckEnvironmentTest, WithoutSettingsEveryMissingSettingIsReportedInOrder) {
  CheckSession c;
  CheckEnvironment(c.t.run(), c.s());
  // The whole output is compared, so a message too many fails as well: kBadUpExt must not appear,
  // as the extension of this setup is acceptable.
  EXPECT_TEXT_EQ(c.t.console().output(),
                 kHeading + kNoEdit + kNoLog + kNoUpt + kNoTmp + kNoMail + kNoBoss + kNoView);
  EXPECT_EQ(c.s().settings.UpExt, "UPT");
  EXPECT_TRUE(c.s().options.HandleRight);  // 270 decoded
  // 270 is 256 + 14, and the 14 arrives here as the number of lines.
  EXPECT_EQ(c.s().options.ExtraLines, 14);
  EXPECT_TRUE(c.t.runner().starts.empty());
}

TEST(CheckEnvironmentTest, UpTextExtensionNeedsOneToThreeBytesWithoutLeadingDot) {
  // ".TX" has an allowed length and fails for its dot alone; "TEXT" is one byte too long and ""
  // one too short.
  const std::pair<const char*, bool> cases[] = {
      {"TXT", true}, {"A", true}, {".TX", false}, {"TEXT", false}, {"", false}};
  for (const auto& [up_ext, kept] : cases) {
    CheckSession c;
    c.s().settings.UpExt = up_ext;
    CheckEnvironment(c.t.run(), c.s());
    // Checked in both directions: the message has to appear when the extension is replaced and to
    // stay away when it is kept.
    EXPECT_THAT(c.t.console(), ShowsTextIf(!kept, kBadUpExt)) << up_ext;
    EXPECT_EQ(c.s().settings.UpExt, kept ? up_ext : "UPT") << up_ext;
  }
}

TEST(CheckEnvironmentTest, UpTextDirectoryFallsBackToTheLogDirectory) {
  CheckSession c;
  c.s().settings.LogDir = "logs/";
  CheckEnvironment(c.t.run(), c.s());
  // The fallback is written into the setting itself, so later code finds a directory there; the
  // missing setting is reported all the same.
  EXPECT_EQ(c.s().settings.UptDir, "logs/");
  EXPECT_THAT(c.t.console(), Not(ShowsText(kNoLog)));
  EXPECT_THAT(c.t.console(), ShowsText(kNoUpt));
}

TEST(CheckEnvironmentTest, TemporaryDirectoryIsTestedWithTestTmp) {
  {
    CheckSession c;
    std::filesystem::create_directories(c.t.dir() / "tmp");
    c.s().settings.TmpDir = "tmp/";
    CheckEnvironment(c.t.run(), c.s());
    EXPECT_EQ(c.s().settings.TmpDir, "tmp/");
    // The check tries the directory by creating a file in it, and that file is still there
    // afterwards.
    EXPECT_TRUE(c.t.Exists("tmp/test.tmp"));
  }
  {
    // Without the closing "/" the name is simply joined: "sub" + "test.tmp".
    CheckSession c;
    // There is no folder "sub", yet the setting is kept, because "subtest.tmp" can be created in
    // the working directory.
    c.s().settings.TmpDir = "sub";
    CheckEnvironment(c.t.run(), c.s());
    EXPECT_EQ(c.s().settings.TmpDir, "sub");
    EXPECT_TRUE(c.t.Exists("subtest.tmp"));
  }
  {
    CheckSession c;
    c.s().settings.TmpDir = "missing/";
    CheckEnvironment(c.t.run(), c.s());
    EXPECT_EQ(c.s().settings.TmpDir, "");
    // kNoMail follows kBadTmp directly, so a directory that fails the trial is not reported a
    // second time as not set, although the setting is now empty.
    EXPECT_THAT(c.t.console(), ShowsText(kBadTmp + kNoMail));
  }
  {
    // A deep folder is kept whole: names are never cut.
    CheckSession c;
    // Each folder name has 150 bytes, within the usual limit of 255 for one name, while the path
    // grows to 302 bytes.
    std::string deep = std::string(150, 'd') + "/" + std::string(150, 'e') + "/";
    std::filesystem::create_directories(c.t.dir() / deep);
    c.s().settings.TmpDir = deep;
    CheckEnvironment(c.t.run(), c.s());
    EXPECT_EQ(c.s().settings.TmpDir, deep);
    EXPECT_TRUE(c.t.Exists(deep + "test.tmp"));
    EXPECT_THAT(c.t.console(), Not(ShowsText(kBadTmp)));
  }
}

TEST(CheckEnvironmentTest, ProgramsAreLookedUpAsTheyStandThenAlongPath) {
  TestSession t;
  std::filesystem::create_directories(t.dir() / "bin");
  t.WriteFile("bin/myedit", "");
  t.WriteFile("view.sh", "");
  // The variable is written in lower case and must still be found. Its first entry does not exist,
  // so the search has to go on to the second.
  Environment env({"path=/nowhere:" + (t.dir() / "bin").string()});
  // A run of its own is needed to bring in this environment; console, runner and clock are still
  // those of the session, which therefore has to outlive it.
  ConsoleRun run({"TEST.LOG"}, t.console(), t.runner(), t.clock(), env);
  auto setup = std::make_unique<RunSetup>();
  RunSetup& s = *setup;
  s.settings.Editor = "myedit";
  s.settings.Viewer = "./view.sh";
  s.settings.Boss = "nosuchboss";
  s.settings.BossOptions = "-x";
  CheckEnvironment(run, s);
  // The full path replaces the short name, so a later start does not depend on another search.
  EXPECT_EQ(s.settings.Editor.str(), (t.dir() / "bin/myedit").string());
  EXPECT_EQ(s.settings.Viewer.str(), (t.dir() / "view.sh").string());
  // A program found nowhere could never start: it counts as not set.
  EXPECT_EQ(s.settings.Boss, "");
  // The options are emptied together with the program they belong to.
  EXPECT_EQ(s.settings.BossOptions, "");
  const std::string& out = t.console().output();
  EXPECT_THAT(AsText(out), Not(ShowsText(kNoEdit)));
  EXPECT_THAT(AsText(out), Not(ShowsText(kNoView)));
  EXPECT_THAT(AsText(out), ShowsText(kNoBoss));
}

// The loader needs both a program and a name. Without the name nothing is started, and the program
// and its options are emptied although the file exists.
TEST(CheckEnvironmentTest, BackgroundLoaderStartsFirstOnlyWithItsName) {
  {
    TestSession t;
    t.WriteFile("loader", "");
    RunSetup& s = t.setup();
    s.settings.BgLoader = "loader";
    s.settings.BgOptions = "-opt";
    CheckEnvironment(t.run(), s);
    EXPECT_TRUE(t.runner().starts.empty());
    EXPECT_EQ(s.settings.BgLoader, "");
    EXPECT_EQ(s.settings.BgOptions, "");
  }
  {
    TestSession t;
    t.WriteFile("loader", "");
    RunSetup& s = t.setup();
    s.settings.BgLoader = "loader";
    s.settings.BgName = "NET";
    s.settings.BgOptions = "-opt";
    // Runs at the moment of the start, the only time at which the order of start and output can be
    // seen.
    t.runner().on_run = [&t](const std::string&, const std::string&) {
      EXPECT_TEXT_EQ(t.console().output(), "");  // before any line of the check
    };
    CheckEnvironment(t.run(), s);
    ASSERT_EQ(t.runner().starts.size(), 1u);
    EXPECT_EQ(t.runner().starts[0].program, (t.dir() / "loader").string());
    // The name goes after the options, with one blank between: "-opt" and "NET" give "-opt NET".
    EXPECT_EQ(t.runner().starts[0].command_line, "-opt NET");
  }
}

TEST(ShowEnvironmentTest, ShowsEverySettingWithItsLabel) {
  TestSession t;
  // The options are those TestSession sets up, not the undecoded ones of CheckSession, so the
  // right alignment shows TRUE without a check having run.
  RunSetup& s = t.setup();
  s.settings.Editor = "/usr/bin/vi";
  s.settings.LogDir = "logs/";
  s.settings.User = "ハンドル";
  // Answers the prompt for the return key; any text will do. The last line of the test makes sure
  // that the answer was taken.
  t.Type({"anything"});
  ShowEnvironment(t.screen(), s);
  EXPECT_TEXT_EQ(t.console().output(),
                 "\x1b[2J\x1b[H"
                 "－－－－－☆あなたのＯＲＢＥＮ環境です☆－－－－－\n"
                 "エディタ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥/usr/bin/vi\n"
                 "外部ビューアー ･･･････････････････‥‥‥\n"
                 "ログディレクトリ‥‥‥‥‥‥‥‥‥‥‥‥logs/\n"
                 "アップテキストディレクトリ‥‥‥‥‥‥‥\n"
                 "テンポラリディレクトリ‥‥‥‥‥‥‥‥‥\n"
                 "ヘッダ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥【『 $t 』by $h さんに対して】\n"
                 "ハンドルネーム‥‥‥‥‥‥‥‥‥‥‥‥‥ハンドル\n"
                 "IRIS(彩)/彩姫モードメールコマンド‥‥‥･\n"
                 "行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥25\n"
                 "レスヘッダを付加しない(初期値:false)‥‥FALSE\n"
                 "日付け自動付加しない  (初期値:false)‥‥FALSE\n"
                 "ハンドル自動付加しない(初期値:false)‥‥FALSE\n"
                 "ハンドル名を右に寄せる(初期値:false)‥‥TRUE\n"
                 "【リターンキーを押して下さい。】"
                 "\x1b[2J\x1b[H");
  EXPECT_FALSE(t.console().InputLeft());
}

}  // namespace
