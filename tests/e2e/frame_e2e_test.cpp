// The program frame run as a whole: start-up, orben.cfg, the environment
// check, the log file check, the host menu and the summary.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

// No newline follows the prompt, and the Enter a run sends is not echoed in the expected screens,
// so the next text joins this line directly.
const std::string kPressEnter = "\t\t\t★リターンキーを押して下さい。★";

// `greeting` brings its own leading tabs. When it is empty its newline stays, so the title then
// begins with a blank line.
std::string TitleScreen(const std::string& greeting) {
  return greeting + "\n" +
         "\t\t   OOOOO  RRRRRR  BBBBBB  EEEEEEE NN   NN  \n"
         "\t\t  OO   OO RR   RR BB   BB EE      NNN  NN  \n"
         "\t\t  OO   OO RR   RR BB   BB EE      NNNN NN  \n"
         "\t\t  OO   OO RRRRRR  BBBBBB  EEEEEE  NN NNNN  \n"
         "\t\t  OO   OO RR  RR  BB   BB EE      NN  NNN  \n"
         "\t\t  OO   OO RR   RR BB   BB EE      NN   NN  \n"
         "\t\t   OOOOO  RR   RR BBBBBB  EEEEEEE NN   NN  \n"
         "\t\t                  into off-line writing....\n"
         "\tＢＢＳのオフライン書き込みツール  ORBEN ver 0.ぬらめ  (Linux/POSIX版)\n" +
         kPressEnter;
}

// Every full-screen test that leaves the clock alone expects this greeting, so the harness's
// default date must fall from 25 November to 25 December, the range the greeting table below
// gives. Strings here are initialized in order of definition; this one must stay below
// kPressEnter, which TitleScreen reads.
const std::string kChristmasTitle = TitleScreen("\t\tＣｈｒｉｓｔｍａｓ");

// Kept apart from kNoSettings because a run that finds orben.cfg prints this line too, then goes
// on with the path of the file.
const std::string kLookForSettings =
    "ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ または ﾊﾟｽの通ったﾃﾞｨﾚｸﾄﾘの orben.cfg をチェックします。\n";
const std::string kNoSettings =
    kLookForSettings + "orben.cfg が見付かりません。デフォルト値を採用します。\n";

// The environment check of a run without orben.cfg.
const std::string kCheckWithoutSettings =
    "－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－\n"
    "変数 EDIT が設定されていません。\n"
    "変数 LOG が設定されていません。\n"
    "カレントディレクトリにログファイルを検索します。\n"
    "変数 UPT が設定されていません。\n"
    "ログディレクトリにアップテキストを作成します。\n"
    "変数 TMP が設定されていません。\n"
    "カレントディレクトリにテンポラリファイルを作成します。\n"
    "変数 MAIL() が設定されていません。\n"
    "IRIS(彩)/彩姫モードでメールを書けません。\n"
    "変数 BOSS が設定されていません。\n"
    "ボスが来たモードを設定しません。\n"
    "変数 VIEW が設定されていません。\n"
    "外部ビューアーを設定しません。\n";

// Printed before the log is looked at, so the runs with no log name and with a missing log show it
// as well.
const std::string kLogCheck = "－－－－－☆ログファイルのチェックです☆－－－－－\n";

// Both names are expected with their folders, as the program builds them: TEST.LOG gives TEST.UPT,
// and logs/HOBBY.LOG with UPT=up/ and UPEXT=TXT gives up/HOBBY.TXT. The second file need not exist
// to be shown.
std::string LogFound(const std::string& log, const std::string& uptext) {
  return kLogCheck + "ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + log + "\n" +
         "レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + uptext + "\n";
}

// The leading newline ends whatever prompt line came before, and the text stops at its own prompt
// without one. Menus can therefore be joined end to end, and a summary starts right behind the
// ">".
std::string Menu(const std::string& log) {
  return "\n"
         "★メニュー★  ORBEN ver 0.ぬらめ\n"
         "開いているファイル \"" + log + "\"\n"
         "★－－－－－－－－－－－－－－－－－－－－－－－－－☆\n"
         "  [K]KTBBS/KTCBBS-KTmode  [B]KTBBS BaseNoteSystem\n"
         "  [I]IRIS(彩)  [H]彩姫  [M]mmm (KTXmmm)  [U]mmm (mmmUP)\n"
         "  [G]BigModel  [C]ネットクック  [E]絵理香Ｋ版\n"
         "  [N]Internet Mail(ESEMAIL)\n"
         "  [!]ORBEN環境 [#]編集 [z]ボスが来た [q]終了\n"
         "☆－－－－－－－－－－－－－－－－－－－－－－－－－★\n"
         "Menu (K,B,I,H,M,U,G,C,E,#,Q) >";
}

// The counts are fixed at 0 because no run compared with this text writes a post or cuts out an
// article.
std::string Summary(const std::string& log) {
  return "おつかれさまでした。\n"
         "ORBEN ver 0.ぬらめ を使って " + log + " を処理した結果\n"
         "書き込み数‥‥‥‥‥‥‥‥‥  0個です。\n"
         "アーティクル総切り出し数‥‥  0個です。\n";
}

// The input ends at a prompt: the error line starts on a line of its own.
const std::string kConsoleEnded = "\nRuntime error 100 at console input.\n";

const std::string kSmallLog = "a made-up log line\r\n";

TEST(FrameE2eTest, NoArgumentShowsTheUsageAndEndsWithZero) {
  E2e e2e;
  E2eResult r = e2e.Run({}, "\n");
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kNoSettings + kCheckWithoutSettings + kLogCheck +
                               "KTBBSのログファイルネームを指定してね！\n"
                               "使い方:ORBEN [ログファイル] ([オプション])\n");
  EXPECT_EQ(r.exit_code, 0);
  // The run has to leave its folder empty, so a work file left behind fails here.
  EXPECT_TRUE(e2e.Files().empty());
}

TEST(FrameE2eTest, MissingLogIsNamedAndEndsWithZero) {
  E2e e2e;
  E2eResult r = e2e.Run({"nolog.txt"}, "\n");
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kNoSettings + kCheckWithoutSettings + kLogCheck +
                               "    nolog.txtがありません。\n");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(FrameE2eTest, RunWithoutSettingsFileGoesFromTheChecksToTheSummary) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", kSmallLog);
  // The first Enter answers the title prompt, and "q" answers the menu.
  E2eResult r = e2e.Run({"TEST.LOG"}, "\nq\n");
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kNoSettings + kCheckWithoutSettings +
                               LogFound("TEST.LOG", "TEST.UPT") + Menu("TEST.LOG") +
                               Summary("TEST.LOG"));
  EXPECT_EQ(r.exit_code, 0);
  // TEST.UPT was named on the screen but must not be created by a run that writes nothing.
  EXPECT_EQ(e2e.Files(), std::vector<std::string>{"TEST.LOG"});
}

TEST(FrameE2eTest, UnknownChoicesShowTheMenuAgainAndOnlyTheFirstLetterCounts) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", kSmallLog);
  // After the title's Enter come four answers: an empty line, "x", "z" and "quit now". Each needs
  // a menu, hence four below. "z" only brings the menu back because BOSS is not set, and "quit
  // now" ends the run by its "q".
  E2eResult r = e2e.Run({"TEST.LOG"}, "\n\nx\nz\nquit now\n");
  std::string menu = Menu("TEST.LOG");
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kNoSettings + kCheckWithoutSettings +
                               LogFound("TEST.LOG", "TEST.UPT") + menu + menu + menu + menu +
                               Summary("TEST.LOG"));
  EXPECT_EQ(r.exit_code, 0);
}

TEST(FrameE2eTest, SettingsFileIsReadAndTheEndRemovesWorkFilesAndTestFile) {
  E2e e2e;
  e2e.MakeDir("logs");
  e2e.MakeDir("up");
  e2e.MakeDir("tmp");
  e2e.WriteFile("logs/HOBBY.LOG", kSmallLog);
  // These two files exist before the start, so their absence afterwards shows that a normal end
  // deletes leftovers too.
  e2e.WriteFile("tmp/temp.000", "left from an earlier run\r\n");
  e2e.WriteFile("tmp/temp.fta", "");
  // Each line tries a reading rule: "set" in lower case works, VIEW=true is looked up on the PATH,
  // a BOSS program that does not exist counts as not set, MAIL(HOB) applies to HOBBY.LOG, and
  // USER(OTHER) does not, which leaves the handle name empty.
  e2e.WriteFile("orben.cfg",
                "rem made-up settings\r\n"
                "set log=logs/\r\n"
                "SET UPT=up/\r\n"
                "SET TMP=tmp/\r\n"
                "SET UPEXT=TXT\r\n"
                "SET EDIT=/bin/true\r\n"
                "SET VIEW=true\r\n"
                "SET BOSS=/no/such/program\r\n"
                "SET MAIL(HOB)=MAIL\r\n"
                "SET HEADER=\r\n"
                "SET USER(OTHER)=someone\r\n"
                "SET ORBEN=511\r\n");
  // The empty line after "!" answers the prompt that closes the environment screen; without it "q"
  // would be used up there.
  E2eResult r = e2e.Run({"HOBBY.LOG"}, "\n!\n\nq\n");
  std::string log = "logs/HOBBY.LOG";
  // The escape sequence clears the screen and moves the cursor home, once before the list and once
  // after its prompt. ORBEN=511 has its nine low bits set and must give 42 lines and four times
  // TRUE. The viewer line needs a system where `true` is found as /usr/bin/true.
  std::string environment_screen =
      "\x1b[2J\x1b[H"
      "－－－－－☆あなたのＯＲＢＥＮ環境です☆－－－－－\n"
      "エディタ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥/bin/true\n"
      "外部ビューアー ･･･････････････････‥‥‥/usr/bin/true\n"
      "ログディレクトリ‥‥‥‥‥‥‥‥‥‥‥‥logs/\n"
      "アップテキストディレクトリ‥‥‥‥‥‥‥up/\n"
      "テンポラリディレクトリ‥‥‥‥‥‥‥‥‥tmp/\n"
      "ヘッダ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥\n"
      "ハンドルネーム‥‥‥‥‥‥‥‥‥‥‥‥‥\n"
      "IRIS(彩)/彩姫モードメールコマンド‥‥‥･MAIL\n"
      "行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥42\n"
      "レスヘッダを付加しない(初期値:false)‥‥TRUE\n"
      "日付け自動付加しない  (初期値:false)‥‥TRUE\n"
      "ハンドル自動付加しない(初期値:false)‥‥TRUE\n"
      "ハンドル名を右に寄せる(初期値:false)‥‥TRUE\n"
      "【リターンキーを押して下さい。】"
      "\x1b[2J\x1b[H";
  // The check reports only what is lacking, so BOSS alone appears here.
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kLookForSettings + e2e.dir().string() +
                               "/orben.cfg の内容を有効にします。\n"
                               "－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－\n"
                               "変数 BOSS が設定されていません。\n"
                               "ボスが来たモードを設定しません。\n" +
                               LogFound(log, "up/HOBBY.TXT") + Menu(log) + environment_screen +
                               Menu(log) + Summary(log));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(e2e.Exists("tmp/temp.000"));
  EXPECT_FALSE(e2e.Exists("tmp/temp.fta"));
  EXPECT_FALSE(e2e.Exists("tmp/test.tmp"));
  EXPECT_TRUE(e2e.Exists("logs/HOBBY.LOG"));
}

TEST(FrameE2eTest, OptionsNumberComesFromTheCommandLineWhenTheSettingIsEmpty) {
  E2e e2e;
  e2e.WriteFile("log.txt", kSmallLog);
  // An empty value must leave room for the number on the command line. Which one wins when both
  // are given is not tested here.
  e2e.WriteFile("orben.cfg", "SET ORBEN=\r\n");
  E2eResult r = e2e.Run({"log.txt", "128"}, "\n!\n\nq\n");
  // 128 is a single bit: only the first switch turns TRUE, and the line count is 11, against 42
  // for 511 above.
  EXPECT_THAT(r, ShowsText("行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥11\n"
                           "レスヘッダを付加しない(初期値:false)‥‥TRUE\n"
                           "日付け自動付加しない  (初期値:false)‥‥FALSE\n"
                           "ハンドル自動付加しない(初期値:false)‥‥FALSE\n"
                           "ハンドル名を右に寄せる(初期値:false)‥‥FALSE\n"));
  EXPECT_EQ(r.exit_code, 0);
}

TEST(FrameE2eTest, TitleGreetingFollowsTheDate) {
  struct Case {
    const char* when;
    std::string greeting;
  };
  // The dates stand on both sides of each change: Christmas holds to the last second of 25
  // December, New Year through 15 January, Winter through 29 February. Where Winter begins between
  // 31 October and 24 November is left open.
  const Case cases[] = {
      {"1996-11-25 12:00:00", "\t\tＣｈｒｉｓｔｍａｓ"},
      {"1996-12-25 23:59:59", "\t\tＣｈｒｉｓｔｍａｓ"},
      {"1996-11-24 12:00:00", "\t\tＷｉｎｔｅｒ"},
      {"1996-12-26 00:00:00", "\t\tＷｉｎｔｅｒ"},
      {"1997-01-01 00:00:00", "\t\tＨａｐｐｙ　Ｎｅｗ　Ｙｅａｒ"},
      {"1997-01-15 12:00:00", "\t\tＨａｐｐｙ　Ｎｅｗ　Ｙｅａｒ"},
      {"1997-01-16 12:00:00", "\t\tＷｉｎｔｅｒ"},
      {"1996-02-29 12:00:00", "\t\tＷｉｎｔｅｒ"},
      {"1997-03-01 12:00:00", ""},
      {"1996-10-31 12:00:00", ""},
  };
  for (const Case& c : cases) {
    E2e e2e;
    e2e.SetTime(c.when);
    // No answer to the title prompt: the console error ends the run there.
    E2eResult r = e2e.Run({"TEST.LOG"}, "");
    // TEST.LOG is never created, which does not matter: the run ends at the title prompt, before
    // the log check.
    EXPECT_TEXT_EQ(r.screen, TitleScreen(c.greeting) + kConsoleEnded) << c.when;
    EXPECT_EQ(r.exit_code, 100) << c.when;
  }
}

TEST(FrameE2eTest, ConsoleInputEndingEarlyIsARunTimeErrorWithoutSummary) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", kSmallLog);
  e2e.WriteFile("temp.000", "");
  // The only line answers the title, so the input runs out at the menu prompt.
  E2eResult r = e2e.Run({"TEST.LOG"}, "\n");
  EXPECT_TEXT_EQ(r.screen, kChristmasTitle + kNoSettings + kCheckWithoutSettings +
                               LogFound("TEST.LOG", "TEST.UPT") + Menu("TEST.LOG") + kConsoleEnded);
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_TRUE(e2e.Exists("temp.000"));  // nothing is deleted on such an end
}

TEST(FrameE2eTest, ExternalProgramsGetTheirCommandLines) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", kSmallLog);
  // "#" hands over a copy of the UpText, named orben- and six characters.
  std::string recorder = e2e.MakeEditor(
      "record.sh", "echo \"$0 $*\" | sed 's/orben-[A-Za-z0-9]\\{6\\}[.]txt/orben-XXXXXX.txt/' >> \"$PWD/started\"");
  // BOSSOPT has two spaces between its options. The recorder joins its arguments with one, so "-a
  // -b" in the record shows that they arrived as two arguments.
  e2e.WriteFile("orben.cfg", "SET EDIT=" + recorder + "\r\nSET BOSS=" + recorder +
                                 "\r\nSET BOSSOPT=-a  -b\r\nSET BGLOADER=" + recorder +
                                 "\r\nSET BGNAME=HOST\r\nSET BGOPT=/x\r\n");
  E2eResult r = e2e.Run({"TEST.LOG"}, "\n#\nZ\nq\n");
  // The order of the lines counts: the BGLOADER program runs before the first menu answer, with
  // BGOPT ahead of BGNAME, then come the editor for "#" and BOSS for "Z", which works like "z".
  EXPECT_TEXT_EQ(e2e.ReadFile("started"), recorder + " /x HOST\n" + recorder + " orben-XXXXXX.txt\n" +
                                              recorder + " -a -b\n");
  std::string menu = Menu("TEST.LOG");
  // The recorder prints nothing on the screen, so the two clearings around each program stand side
  // by side.
  std::string twice_cleared = "\x1b[2J\x1b[H\x1b[2J\x1b[H";
  EXPECT_THAT(r, ShowsText(menu + twice_cleared + menu + twice_cleared + menu + "おつかれ"));
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
