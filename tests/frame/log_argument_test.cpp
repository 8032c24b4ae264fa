/*
 * Checks how SettleFileNames() turns the log argument and the directory settings into the names of
 * the log, the UpText, the cut files and the work files. The settings have to be filled in before
 * the call, because the names are built from them and stored in the setup. A directory in the
 * argument takes the place of the LOG setting. The result tells whether the run can go on: true
 * for an existing log file, false without an argument, for a missing log or for a folder.
 */
#include "frame/log_argument.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

const std::string kHeading = "－－－－－☆ログファイルのチェックです☆－－－－－\n";
// Despite its wording this line also appears for relative arguments such as "dir/x.log": a "/"
// anywhere is enough.
const std::string kFullPathLine =
    "ログファイルはフルパスで指定されたので、変数 LOG の内容を無視します。\n";

struct NamesCase {
  // The initialisers below are positional, so the order of the members matters: the argument, the
  // settings before the call, the names and the LOG setting expected after it, and whether
  // kFullPathLine is shown.
  std::string argument;
  std::string log_dir, upt_dir, cut_dir, up_ext;
  std::string log_path, uptext_path, cut_base, log_dir_after;
  bool full_path_line;
};

// The base name is what follows the last "/" and ends at its first dot. "a.b.c" with the UpText
// directory "u/" thus gives "u/a.UPT", while the log keeps its full name. The cut name is the cut
// directory and the base name, without an extension.
TEST(SettleFileNamesTest, DerivesEveryNameFromTheArgument) {
  const NamesCase cases[] = {
      // A name without "." is opened as it is; no "." is added.
      {"HOBBY", "LOG/", "UP/", "CUT/", "UPT", "LOG/HOBBY", "UP/HOBBY.UPT", "CUT/HOBBY", "LOG/",
       false},
      {"hobby.log", "", "", "", "TXT", "hobby.log", "hobby.TXT", "hobby", "", false},
      {"a.b.c", "", "u/", "", "UPT", "a.b.c", "u/a.UPT", "a", "", false},
      // A "/" makes a path with a directory: the directory replaces LOG, name
      // and extension stay whole, whatever the length.
      {"/logs/HOBBY.LOG", "old/", "up/", "", "UPT", "/logs/HOBBY.LOG", "up/HOBBY.UPT", "HOBBY",
       "/logs/", true},
      {"../A.LOG", "L/", "U/", "C/", "UPT", "../A.LOG", "U/A.UPT", "C/A", "../", true},
      {"./a.log", "L/", "", "", "UPT", "./a.log", "a.UPT", "a", "./", true},
      {"dir/x.log", "", "", "", "UPT", "dir/x.log", "x.UPT", "x", "dir/", true},
      {"dir/hobby", "", "", "", "UPT", "dir/hobby", "hobby.UPT", "hobby", "dir/", true},
      // A folder named in UTF-8 ("か/"): its last byte, 0x8B, is no lead byte here.
      {"\xE3\x81\x8B/hobby.log", "", "", "", "UPT", "\xE3\x81\x8B/hobby.log", "hobby.UPT", "hobby",
       "\xE3\x81\x8B/", true},
      // A "." in the directory only: the UpText takes the whole name.
      {"/aa.bb/logname", "", "", "", "UPT", "/aa.bb/logname", "logname.UPT", "logname",
       "/aa.bb/", true},
      // Without a "/" the name is looked for in LOG, however long it is.
      {"session-19961224.log", "logs/", "up/", "", "UPT", "logs/session-19961224.log",
       "up/session-19961224.UPT", "session-19961224", "logs/", false},
      {"ABCDEFGHIJKL", "old/", "", "", "UPT", "old/ABCDEFGHIJKL", "ABCDEFGHIJKL.UPT",
       "ABCDEFGHIJKL", "old/", false},
      // "\" and ":" are bytes of a name like any other.
      {"C:\\LOGS\\HOBBY.LOG", "", "", "", "UPT", "C:\\LOGS\\HOBBY.LOG", "C:\\LOGS\\HOBBY.UPT",
       "C:\\LOGS\\HOBBY", "", false},
  };
  for (const NamesCase& c : cases) {
    TestSession t({c.argument});
    Settings& s = t.setup().settings;
    s.LogDir = c.log_dir;
    s.UptDir = c.upt_dir;
    s.CutDir = c.cut_dir;
    s.UpExt = c.up_ext;
    // The result is not looked at: none of these logs exists, and the names have to be settled all
    // the same.
    SettleFileNames(t.console(), t.run().Arg(1), t.setup());
    const FileNames& f = t.setup().files;
    EXPECT_EQ(f.LogPath.str(), c.log_path) << c.argument;
    EXPECT_EQ(f.UpTextPath.str(), c.uptext_path) << c.argument;
    EXPECT_EQ(f.CutBase.str(), c.cut_base) << c.argument;
    // Unchanged unless the argument holds a "/"; then it is the argument up to and including the
    // last one, as "../" for "../A.LOG".
    EXPECT_EQ(s.LogDir.str(), c.log_dir_after) << c.argument;
    EXPECT_THAT(t.console(), ShowsTextIf(c.full_path_line, kFullPathLine)) << c.argument;
  }
}

TEST(SettleFileNamesTest, WorkFilesGoToTheTemporaryDirectory) {
  TestSession t({"x.log"});
  // The directory is put in front of the names as it stands, so the setting has to bring its own
  // closing "/".
  t.setup().settings.TmpDir = "/var/tmp/";
  SettleFileNames(t.console(), t.run().Arg(1), t.setup());
  const FileNames& f = t.setup().files;
  EXPECT_EQ(f.Temp000, "/var/tmp/temp.000");
  EXPECT_EQ(f.Temp001, "/var/tmp/temp.001");
  EXPECT_EQ(f.Temp002, "/var/tmp/temp.002");
  EXPECT_EQ(f.TempHda, "/var/tmp/temp.hda");
  EXPECT_EQ(f.TempFta, "/var/tmp/temp.fta");
}

TEST(SettleFileNamesTest, AnExistingLogIsShownWithItsUpText) {
  TestSession t({"TEST.LOG"});
  t.WriteFile("TEST.LOG", "line\r\n");
  EXPECT_TRUE(SettleFileNames(t.console(), t.run().Arg(1), t.setup()));
  // The whole screen is compared, so kFullPathLine must be absent for a plain name.
  EXPECT_TEXT_EQ(t.console().output(), kHeading +
                                           "ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥TEST.LOG\n"
                                           "レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥TEST.UPT\n");
}

TEST(SettleFileNamesTest, ALogWithoutExtensionIsOpenedByItsOwnName) {
  // The log is opened without an added dot or extension; only the UpText name gets one.
  TestSession t({"hobby"});
  t.WriteFile("hobby", "line\r\n");
  EXPECT_TRUE(SettleFileNames(t.console(), t.run().Arg(1), t.setup()));
  EXPECT_EQ(t.setup().files.LogPath, "hobby");
  EXPECT_EQ(t.setup().files.UpTextPath, "hobby.UPT");
}

TEST(SettleFileNamesTest, NoArgumentOrNoLogEndsTheRun) {
  {
    // The empty list is spelled out with its type, so that the session is made with no arguments
    // at all.
    TestSession t(std::vector<std::string>{});
    // Argument 1 is asked for although there is none; that has to lead to the usage lines and not
    // to an error.
    EXPECT_FALSE(SettleFileNames(t.console(), t.run().Arg(1), t.setup()));
    EXPECT_TEXT_EQ(t.console().output(), kHeading +
                                             "KTBBSのログファイルネームを指定してね！\n"
                                             "使い方:ORBEN [ログファイル] ([オプション])\n");
  }
  {
    TestSession t({"NONE.LOG"});
    std::filesystem::create_directories(t.dir() / "DIR.LOG");
    EXPECT_FALSE(SettleFileNames(t.console(), t.run().Arg(1), t.setup()));
    EXPECT_TEXT_EQ(t.console().output(), kHeading + "    NONE.LOGがありません。\n");
    // A second session, with its own directory and console, so the output of the missing log does
    // not mix with that of the folder.
    TestSession d({"DIR.LOG"});
    std::filesystem::create_directories(d.dir() / "DIR.LOG");
    EXPECT_FALSE(SettleFileNames(d.console(), d.run().Arg(1), d.setup()));  // a folder is no log
    EXPECT_TEXT_EQ(d.console().output(), kHeading + "    DIR.LOGがありません。\n");
  }
}

// A cut name would open another file, possibly the log itself.
TEST(SettleFileNamesTest, NamesAreNeverCut) {
  // The directory has 200 + 1 + 200 = 401 bytes, and every name built from it must come out whole.
  const std::string dir = std::string(200, 'd') + "/" + std::string(200, 'e');
  TestSession t({"x.log"});
  t.setup().settings.LogDir = dir + "/";
  t.setup().settings.UptDir = dir + "/";
  t.setup().settings.CutDir = dir + "/";
  t.setup().settings.TmpDir = dir + "/";
  SettleFileNames(t.console(), t.run().Arg(1), t.setup());
  EXPECT_EQ(t.setup().files.LogPath.str(), dir + "/x.log");
  EXPECT_EQ(t.setup().files.UpTextPath.str(), dir + "/x.UPT");
  EXPECT_EQ(t.setup().files.CutBase.str(), dir + "/x");
  EXPECT_EQ(t.setup().files.TempFta.str(), dir + "/temp.fta");
  // The folder is never created, so the call ends with the missing-log message, which has to show
  // the path at full length as well.
  EXPECT_TEXT_EQ(t.console().output(), kHeading + "    " + dir + "/x.logがありません。\n");
}

}  // namespace
