// The command line of orben-archive: usage errors exit 2 with the usage on
// standard error and touch nothing; --help and --version; the database made
// on first use where XDG_DATA_HOME (or HOME) says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archive_e2e.h"
#include "support/case_name.h"
#include "support/screen_matcher.h"

namespace {

using ::testing::Not;

// One wrong command line; problem is the text after the program's name on the first line of
// standard error.
struct UsageCase {
  std::vector<std::string> args;
  const char* problem;  // the line before the usage
  const char* usage;    // the usage's first line
  const char* name;
};

class ArchiveUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ArchiveUsageTest, ExitsTwoWithTheUsageOnStandardErrorAndTouchesNothing) {
  E2e e2e;
  e2e.UseProgram(E2e::ArchiveBinary());
  // The database is named in front of the case's own words, so the check at the end looks for the
  // very file the program would have made.
  std::vector<std::string> args{"--db", "archive.sqlite"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const E2eResult r = e2e.Run(args, "");
  EXPECT_EQ(r.exit_code, 2);
  // The usage after an error goes to standard error alone; standard output has to stay empty for a
  // caller that reads it.
  EXPECT_EQ(r.screen, "");
  EXPECT_THAT(AsText(r.errors), ShowsText(std::string("orben-archive: ") + GetParam().problem + "\n" +
                                          GetParam().usage));
  EXPECT_FALSE(e2e.Exists("archive.sqlite"));
}

constexpr const char* kProgram = "使い方: orben-archive [--db ファイル] コマンド [引数...]\n";
constexpr const char* kAdd = "使い方: orben-archive add [--host 文字] [--site 名前] ログファイル...\n";
// Stops before the end of its line, unlike the two above, so the match covers just the start of
// the search usage.
constexpr const char* kSearch = "使い方: orben-archive search [--site 名前] [--host 文字]";

// No a.log is written for these cases, so those that name one have to fail on the options before
// the log is opened. In AddHostWithoutValue the option is the last word and has no value left to
// take; in FlagWithValue a plain switch is given one. An unknown option inside a command shows
// that command's usage, one before the command shows the program's.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ArchiveUsageTest,
    ::testing::Values(
        UsageCase{{}, "コマンドがありません。", kProgram, "NoCommand"},
        UsageCase{{"serch", "x"}, "serch というコマンドはありません。", kProgram, "UnknownCommand"},
        UsageCase{{"--dbb", "x", "add"}, "--dbb というオプションはありません。", kProgram, "UnknownOption"},
        UsageCase{{"add"}, "ログファイルがありません。", kAdd, "AddWithoutLog"},
        UsageCase{{"add", "--hots", "k", "a.log"}, "--hots というオプションはありません。", kAdd, "AddTypo"},
        UsageCase{{"add", "--host", "x", "a.log"}, "--host の文字が違います (K B I H M U G C E N のどれか)。", kAdd,
                  "AddBadLetter"},
        UsageCase{{"add", "--site", "ホビー", "a.log"}, "--site の名前は英数字と . - _ で書いて下さい。", kAdd,
                  "AddBadSite"},
        UsageCase{{"add", "a.log", "--host"}, "--host の使い方が違います。", kAdd, "AddHostWithoutValue"},
        UsageCase{{"search", "--limit", "many", "x"}, "--limit の件数が違います。", kSearch, "SearchBadLimit"},
        UsageCase{{"search", "--since", "1996-13", "x"},
                  "--since の日付が読めません (例: 1996-12-20、1996-12、1996)。", kSearch, "SearchBadDate"},
        UsageCase{{"search", "--json=yes", "x"}, "--json の使い方が違います。", kSearch, "FlagWithValue"},
        UsageCase{{"show"}, "ID を一つ指定して下さい。", "使い方: orben-archive show ID\n", "ShowWithoutId"},
        UsageCase{{"thread", "abc"}, "ID を一つ指定して下さい。", "使い方: orben-archive thread ID\n",
                  "ThreadBadId"},
        UsageCase{{"export", "--format", "mh"}, "--format は mbox か json です。",
                  "使い方: orben-archive export --format mbox|json", "ExportBadFormat"},
        UsageCase{{"list", "extra"}, "引数が多すぎます。", "使い方: orben-archive list", "ListOperand"}),
    [](const auto& instance) { return CaseName(instance.param.name); });

// No --db is given, and the empty list of files at the end shows that asking for help or the
// version makes no database.
TEST(ArchiveProgramTest, HelpAndVersionGoToStandardOutput) {
  E2e e2e;
  e2e.UseProgram(E2e::ArchiveBinary());
  const E2eResult help = e2e.Run({"--help"}, "");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help, ShowsText(kProgram));
  EXPECT_THAT(help, ShowsText("  search  タイトル・ハンドル・本文を全文検索します\n"));
  const E2eResult add_help = e2e.Run({"add", "--help"}, "");
  EXPECT_EQ(add_help.exit_code, 0);
  EXPECT_THAT(add_help, ShowsText(kAdd));
  const E2eResult version = e2e.Run({"--version"}, "");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_THAT(version, ShowsText("orben-archive "));
  EXPECT_EQ(e2e.Files(), std::vector<std::string>{});
}

// The order of the runs matters: the first search finds no database and exits 1 with a hint, add
// then makes the database, and the same search exits 0.
TEST(ArchiveProgramTest, TheDatabaseIsMadeOnFirstUseInTheUsersDataFolder) {
  E2e e2e;
  e2e.UseProgram(E2e::ArchiveBinary());
  e2e.WriteFile("a.log", KtLog({KtMessage{.number = 1}}));
  const std::string data = e2e.MakeDir("data");
  // A search must not create the database itself; otherwise the hint to run add would never be
  // seen.
  const E2eResult search = e2e.Run({"search", "雪"}, "", {"XDG_DATA_HOME=" + data});
  EXPECT_EQ(search.exit_code, 1);
  EXPECT_THAT(AsText(search.errors),
              ShowsText("/orben/archive.sqlite はまだありません。orben-archive add でログを加えて下さい。\n"));
  // ASSERT, as the checks after it need the database that this run makes.
  ASSERT_EQ(e2e.Run({"add", "--host", "k", "a.log"}, "", {"XDG_DATA_HOME=" + data}).exit_code, 0);
  EXPECT_TRUE(e2e.Exists("data/orben/archive.sqlite"));
  EXPECT_EQ(e2e.Run({"search", "雪"}, "", {"XDG_DATA_HOME=" + data}).exit_code, 0);
  // Without XDG_DATA_HOME (or with a relative one): under HOME.
  const std::string home = e2e.MakeDir("home");
  // XDG base directories have to be absolute paths; a relative one counts as unset, which leads to
  // .local/share under HOME.
  ASSERT_EQ(e2e.Run({"add", "--host", "k", "a.log"}, "", {"HOME=" + home, "XDG_DATA_HOME=relative"}).exit_code, 0);
  EXPECT_TRUE(e2e.Exists("home/.local/share/orben/archive.sqlite"));
  // Had the relative path been used, a folder of that name would stand in the working folder.
  EXPECT_FALSE(e2e.Exists("relative"));
}

}  // namespace
