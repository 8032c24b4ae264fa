// Posts are never lost or mixed, through the built orben on real conditions:
// many runs posting at once into one UpText from one TMP folder, a second
// run while the first waits in its editor, a full disk (a small tmpfs), a
// signal in the middle of a large append, a post after an append that was
// killed half way, odd names (blanks, UTF-8 folders, long names, an UpText
// that is the log or a work file, also through a link that does not lead
// anywhere yet, or that is no regular file, a cut file that would be the
// UpText), a FIFO or device as the log, a log rewritten after its host run,
// links, FIFOs and another user's files planted in TMP, and control bytes
// typed into a title.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/other_user.h"
#include "support/screen_matcher.h"
#include "support/small_disk.h"
#include "support/text_diff.h"

namespace {

const std::string kMailText = "来週の忘年会、出られますか。";

// Runs shell commands in the run's folder (links, FIFOs and folders made as
// a user would make them).
void Shell(const E2e& e2e, const std::string& commands) {
  const std::string line = "cd '" + e2e.dir().string() + "' && " + commands;
  ASSERT_EQ(std::system(line.c_str()), 0) << commands;
}

// What a folder holds, name by name with the kind of each (and where a link
// leads), so that a test sees whether anything in it was touched.
std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> listing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::file_status kind = entry.symlink_status();
    std::string line = entry.path().filename().string();
    if (fs::is_symlink(kind)) line += " -> " + fs::read_symlink(entry.path()).string();
    if (fs::is_fifo(kind)) line += " (FIFO)";
    if (fs::is_directory(kind)) line += "/";
    listing.push_back(line);
  }
  std::sort(listing.begin(), listing.end());
  return listing;
}

class SafetyE2eTest : public ::testing::Test {
 protected:
  SafetyE2eTest() { e2e.CopyFixture("composer_kt.log", "TEST.LOG"); }
  E2e e2e;
};

// --- many runs at once ------------------------------------------------------

// A stand-in editor for runs that go at once: it says it is ready, waits
// until the test lets every run go at the same moment, then leaves the post
// file post.$POST_ID and notes the name it was handed.
std::string WaitingEditor(const E2e& e2e) {
  return e2e.MakeEditor("ed.sh",
                        "echo \"$1\" > \"used.$POST_ID\"\n"
                        "cat \"post.$POST_ID\" > \"$1\"\n"
                        ": > \"ready.$POST_ID\"\n"
                        "while [ ! -e \"go.$ROUND\" ]; do sleep 0.002; done");
}

// 16 runs in one folder with one TMP folder and one UpText confirm their
// posts at once, round after round: every post ends in the UpText exactly
// once and whole, and the TMP folder is left empty.
TEST_F(SafetyE2eTest, SixteenRunsPostingAtOnceKeepEveryPostWholeAndOnce) {
  constexpr int kRuns = 16;
  constexpr int kRounds = 5;
  e2e.MakeDir("shared");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + WaitingEditor(e2e) + kCrLf + "SET TMP=shared/" + kCrLf +
                                 "SET ORBEN=287" + kCrLf);
  std::vector<std::string> posts;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<E2eProcess> runs;
    for (int i = 0; i < kRuns; ++i) {
      const std::string id = std::to_string(round) + "." + std::to_string(i);
      posts.push_back(PostFile(id, 30));
      e2e.WriteFile("post." + id, posts.back());
      runs.push_back(e2e.Start({"TEST.LOG"}, Script(kReplyToTheMail),
                               {"POST_ID=" + id, "ROUND=" + std::to_string(round)}));
    }
    for (int i = 0; i < kRuns; ++i) {
      ASSERT_TRUE(WaitForFile(e2e.dir() / ("ready." + std::to_string(round) + "." + std::to_string(i))));
    }
    e2e.WriteFile("go." + std::to_string(round), "");
    for (const E2eProcess& run : runs) {
      E2eResult r = e2e.Finish(run, 120);
      EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
      EXPECT_THAT(r, ShowsText("書き込みました。\n"));
    }
  }

  const std::string uptext = e2e.ReadFile("TEST.UPT");
  std::size_t total = 0;
  for (const std::string& post : posts) {
    total += post.size();
    std::size_t at = uptext.find(post);
    EXPECT_NE(at, std::string::npos) << "a post is missing or cut: " << post.substr(0, 20);
    EXPECT_EQ(uptext.rfind(post), at) << "a post is there twice: " << post.substr(0, 20);
  }
  EXPECT_EQ(uptext.size(), total) << "the UpText holds more than the posts";
  EXPECT_TRUE(FolderEntries(e2e.dir() / "shared").empty()) << "a work file or folder was left";
}

// A second run while the first waits in its editor keeps its work files in
// a private folder under TMP: it leaves the first run's post file alone, and
// both posts are written whole, in the order they were confirmed.
TEST_F(SafetyE2eTest, ASecondRunKeepsItsWorkFilesInAPrivateFolder) {
  e2e.MakeDir("shared");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + WaitingEditor(e2e) + kCrLf + "SET TMP=shared/" + kCrLf +
                                 "SET ORBEN=287" + kCrLf);
  e2e.WriteFile("post.first", PostFile("first", 5));
  e2e.WriteFile("post.second", PostFile("second", 5));
  e2e.WriteFile("go.second", "");  // the second run does not wait
  E2eProcess first = e2e.Start({"TEST.LOG"}, Script(kReplyToTheMail), {"POST_ID=first", "ROUND=first"});
  ASSERT_TRUE(WaitForFile(e2e.dir() / "ready.first"));

  E2eResult second = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {"POST_ID=second", "ROUND=second"});
  EXPECT_EQ(second.exit_code, 0) << Utf8Text(second.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("shared/temp.001"), PostFile("first", 5)) << "the first run's post file changed";
  e2e.WriteFile("go.first", "");
  E2eResult first_result = e2e.Finish(first);
  EXPECT_EQ(first_result.exit_code, 0) << Utf8Text(first_result.screen);

  EXPECT_TEXT_EQ(e2e.ReadFile("used.first"), "shared/temp.001\n");
  const std::string used = e2e.ReadFile("used.second");
  EXPECT_TRUE(StartsWith(used, "shared/orben-")) << used;
  EXPECT_TRUE(used.ends_with("/temp.001\n")) << used;
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), PostFile("second", 5) + PostFile("first", 5));
  EXPECT_TRUE(FolderEntries(e2e.dir() / "shared").empty());
}

// --- a full disk ---------------------------------------------------------------

// The UpText's folder is a small tmpfs with less room than the post: the
// append fails part way, the UpText keeps exactly its bytes, and the user is
// told which work file still holds the post (which is kept).
TEST_F(SafetyE2eTest, AFullDiskLeavesTheUpTextAsItWasAndThePostInItsWorkFile) {
  SmallDisk disk(e2e.dir() / "up", 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const std::string before = PostFile("earlier", 100) + "\x1a" "junk after the end";
  e2e.WriteFile("up/TEST.UPT", before);
  disk.FillLeaving("filler", 16 * 1024);
  const std::string post = PostFile("large", 2000, 200);  // 400 KB
  e2e.WriteFile("post.large", post);
  e2e.WriteFile("go.large", "");
  e2e.MakeDir("tmp");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + WaitingEditor(e2e) + kCrLf + "SET UPT=up/" + kCrLf +
                                 "SET TMP=tmp/" + kCrLf);
  std::string input = Script({"", "k", "r", "w"});
  for (int i = 0; i < 2000 / 19 + 1; ++i) input += "\n";  // the pages of the post, then "write it"
  const E2eResult r = e2e.Run({"TEST.LOG"}, input, {"POST_ID=large", "ROUND=large"});

  EXPECT_EQ(r.exit_code, 28) << Utf8Text(r.screen);  // ENOSPC
  EXPECT_THAT(r, ShowsText("書き込みますか？ [y]es / no >レスファイルに書き込めませんでした。\n"
                           "書き込みは " + e2e.dir().string() + "/tmp/temp.001 に残っています。"
                           "次に起動する前に保存して下さい。\nRuntime error 28 at appending to up/TEST.UPT.\n"));
  EXPECT_TRUE(e2e.ReadFile("up/TEST.UPT") == before) << "the UpText changed";
  EXPECT_TRUE(e2e.ReadFile("tmp/temp.001") == post) << "the post is no longer in its work file";
}

// The CUT folder is full: the cut file that could not be written whole is
// removed again (its number stays free).
TEST_F(SafetyE2eTest, ACutFileThatDidNotFitIsRemovedAgain) {
  SmallDisk disk(e2e.dir() / "cut", 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  disk.FillLeaving("filler", 4096);
  std::string log = e2e.ReadFile("TEST.LOG");
  std::string long_text;
  for (int i = 0; i < 400; ++i) long_text += "長い本文の行です。その" + std::to_string(i) + kCrLf;
  log.insert(log.find("[RET]:next", log.find("来週")), long_text);  // the mail: some 12 KB
  e2e.WriteFile("TEST.LOG", log);
  // With a viewer the screen shows only the article's first lines: no pages.
  e2e.WriteFile("orben.cfg", "SET CUT=cut/" + kCrLf + "SET VIEW=" + e2e.MakeEditor("view.sh", ":") +
                                 kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "c", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 28) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("カットアーティクルファイル名 : cut/TEST.0\nRuntime error 28 at "));
  EXPECT_EQ(FolderEntries(e2e.dir() / "cut"), std::vector<std::string>{"filler"});
}

// --- a signal while a large post is appended ---------------------------------------

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalDuringAppendTest : public SafetyE2eTest,
                               public ::testing::WithParamInterface<SignalCase> {};

// The signal is sent as soon as the UpText starts to grow: it is held back
// until the post is whole (or, had it come first, nothing is written).
TEST_P(SignalDuringAppendTest, ThePostIsWholeOrAbsentNeverHalf) {
  const std::string before = PostFile("earlier", 10);
  e2e.WriteFile("TEST.UPT", before);
  constexpr int kLines = 20000;
  const std::string post = PostFile("large", kLines, 250);  // 5 MB
  e2e.WriteFile("post.large", post);
  e2e.WriteFile("go.large", "");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + WaitingEditor(e2e) + kCrLf + "SET ORBEN=287" + kCrLf);
  std::string input = Script({"", "k", "r", "w"});
  for (int i = 0; i < kLines / 36; ++i) input += "\n";  // the pages of the post
  input += Script({"", "q", "q", "q"});
  E2eProcess run = e2e.Start({"TEST.LOG"}, input, {"POST_ID=large", "ROUND=large"});

  WaitUntilItGrows(e2e.dir() / "TEST.UPT", before.size(), run);
  ::kill(run.pid, GetParam().signal);
  const E2eResult r = e2e.Finish(run);

  const std::string after = e2e.ReadFile("TEST.UPT");
  EXPECT_TRUE(after == before || after == before + post)
      << "half a post: " << after.size() - before.size() << " of " << post.size() << " bytes";
  EXPECT_TRUE(r.signal == GetParam().signal || r.exit_code == 0) << r.exit_code;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAppendTest,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGQUIT", SIGQUIT}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- a kill in the middle of an append ----------------------------------------------

bool EndsInsideALine(const std::string& text) {
  return !text.empty() && text.back() != '\r' && text.back() != '\n';
}

// A run appending a large post is killed (SIGKILL, which cannot be held
// back) as soon as the UpText starts to grow, until one kill leaves the
// UpText ending inside a line (a kill between two writes leaves whole
// lines). The next run's post starts on a line of its own, and the screen
// says that the last post is incomplete.
TEST_F(SafetyE2eTest, APostAfterAKilledAppendStartsOnALineOfItsOwn) {
  const std::string before = PostFile("earlier", 10);
  constexpr int kLines = 4000;
  const std::string post = PostFile("large", kLines, 250);  // 1 MB
  e2e.WriteFile("post.large", post);
  e2e.WriteFile("post.next", PostFile("next", 3));
  e2e.WriteFile("go.large", "");
  e2e.WriteFile("go.next", "");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + WaitingEditor(e2e) + kCrLf + "SET ORBEN=287" + kCrLf);
  std::string input = Script({"", "k", "r", "w"});
  for (int i = 0; i < kLines / 36; ++i) input += "\n";  // the pages of the post
  input += Script({"", "q", "q", "q"});

  std::string cut;
  constexpr int kKills = 100;
  for (int kill = 0; kill < kKills && !EndsInsideALine(cut); ++kill) {
    e2e.WriteFile("TEST.UPT", before);
    E2eProcess run = e2e.Start({"TEST.LOG"}, input, {"POST_ID=large", "ROUND=large"});
    WaitUntilItGrows(e2e.dir() / "TEST.UPT", before.size(), run);
    ::kill(run.pid, SIGKILL);
    const E2eResult killed = e2e.Finish(run);
    ASSERT_EQ(killed.signal, SIGKILL) << Utf8Text(killed.screen);
    cut = e2e.ReadFile("TEST.UPT");
  }
  ASSERT_TRUE(EndsInsideALine(cut)) << "no kill of " << kKills << " left a line cut";
  ASSERT_TRUE(cut.size() < before.size() + post.size() && (before + post).starts_with(cut))
      << "not half a post: " << cut.size() - before.size() << " of " << post.size() << " bytes";

  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {"POST_ID=next", "ROUND=next"});
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("書き込みました。\n"
                           "レスファイルの最後の書き込みが途中で切れていました。[#]で確かめて下さい。\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), cut + kCrLf + PostFile("next", 3));
}

// --- odd names --------------------------------------------------------------------

// A blank in TMP and in UPT: the editor gets the whole work file name as one
// argument, and the post reaches the UpText with the user's text; "#" hands
// over the whole name of its copy of the UpText, and the UpText in its
// folder gets the edit.
TEST_F(SafetyE2eTest, BlanksInTmpAndUptStayInTheFileNames) {
  e2e.MakeDir("tmp dir");
  e2e.MakeDir("up dir");
  const std::string editor = e2e.MakeEditor(
      "ed.sh", "echo \"$1\" | sed 's/orben-[A-Za-z0-9]\\{6\\}[.]txt/orben-XXXXXX.txt/' >> used\nprintf '" +
                   kEditorText.substr(0, kEditorText.size() - 2) + "\\r\\n' >> \"$1\"");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + kCrLf + "SET TMP=tmp dir/" + kCrLf +
                                 "SET UPT=up dir/" + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "w", "", "q", "q", "#", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("used"), "tmp dir/temp.001\ntmp dir/orben-XXXXXX.txt\n");
  const std::string uptext = e2e.ReadFile("up dir/TEST.UPT");
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  // The post with the user's text, then what the editor added on "#".
  EXPECT_TRUE(uptext.ends_with("S\r\n" + kEditorText + kEditorText)) << Utf8Text(uptext);
  EXPECT_FALSE(e2e.Exists("tmp"));
  EXPECT_FALSE(e2e.Exists("up"));
}

// Folders named in UTF-8 (the bytes of "か" end in 0x8B, a CP932 lead byte):
// the log argument splits at its "/", and the UpText goes into its folder.
TEST_F(SafetyE2eTest, FoldersNamedInUtf8SplitAtTheirSlash) {
  const std::string ka = "\xE3\x81\x8B";          // か
  const std::string up = "\xE3\x82\xA2\xE3\x83\x97";  // アプ
  e2e.CopyFixture("composer_kt.log", ka + "/HOBBY.LOG");
  e2e.MakeDir(up);
  e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeAppendingEditor("ed.sh", kEditorText) + kCrLf +
                                 "SET UPT=" + up + "/" + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({ka + "/HOBBY.LOG"}, Script(kReplyToTheMail));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("ログファイルはフルパスで指定されたので、変数 LOG の内容を無視します。\n"
                           "ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + ka + "/HOBBY.LOG\n"
                           "レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + up + "/HOBBY.UPT\n"));
  const std::string uptext = e2e.ReadFile(up + "/HOBBY.UPT");
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText));
}

struct ClashCase {
  const char* name;
  std::string log;       // the argument
  std::string settings;  // orben.cfg
  std::string message;   // the lines after the "レスファイル" line
  std::string setup = "";     // shell commands that make the UpText's name what the case needs
  std::string dangling = "";  // a link that must still lead nowhere after the run
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

class UpTextClashTest : public ::testing::TestWithParam<ClashCase> {};

// An UpText that is the log or a work file, followed through its links to
// their end, or that is there and is no regular file, is refused before the
// host menu with exit code 1; neither the log nor what the links lead to is
// touched.
TEST_P(UpTextClashTest, IsRefusedAtStartUp) {
  E2e e2e;
  const ClashCase& c = GetParam();
  e2e.CopyFixture("composer_kt.log", c.log);
  e2e.MakeDir("tmp");
  e2e.MakeDir("up");
  ASSERT_EQ(::link((e2e.dir() / c.log).c_str(), (e2e.dir() / "up/LINKED.UPT").c_str()), 0);
  e2e.WriteFile("orben.cfg", c.settings);
  if (!c.setup.empty()) Shell(e2e, c.setup);
  const std::string log_before = e2e.ReadFile(c.log);
  const std::vector<std::string> files_before = FolderListing(e2e.dir());
  const E2eResult r = e2e.Run({c.log}, Script({"", "k", "r", "w", "", "q", "q", "q"}), {}, 20);

  EXPECT_EQ(r.exit_code, 1) << Utf8Text(r.screen);
  EXPECT_TRUE(r.screen.ends_with(c.message)) << Utf8Text(r.screen);
  EXPECT_THAT(r, Not(ShowsText("★メニュー★")));
  EXPECT_TRUE(e2e.ReadFile(c.log) == log_before) << "the log changed";
  EXPECT_EQ(FolderListing(e2e.dir()), files_before);
  if (!c.dangling.empty()) {
    EXPECT_FALSE(std::filesystem::exists(e2e.dir() / c.dangling)) << c.dangling << " leads somewhere now";
  }
}

const std::string kCheckTheSettings = "変数 UPT と UPEXT の設定を見直して下さい。\n";
const std::string kNotAFile = "レスファイル TEST.UPT は通常のファイルではありません。\n" + kCheckTheSettings;

INSTANTIATE_TEST_SUITE_P(
    Names, UpTextClashTest,
    ::testing::Values(
        ClashCase{"TheLog", "TEST.LOG", "SET UPEXT=LOG\r\n",
                  "レスファイル TEST.LOG はログファイル TEST.LOG と同じファイルです。\n" + kCheckTheSettings},
        ClashCase{"AWorkFile", "temp.log", "SET UPEXT=fta\r\n",
                  "レスファイル temp.fta は作業ファイル temp.fta と同じファイルです。\n" + kCheckTheSettings},
        ClashCase{"AWorkFileInTmp", "temp.log", "SET UPEXT=001\r\nSET UPT=tmp/\r\nSET TMP=tmp/\r\n",
                  "レスファイル tmp/temp.001 は作業ファイル tmp/temp.001 と同じファイルです。\n" +
                      kCheckTheSettings},
        ClashCase{"TheTestFile", "test.log", "SET UPEXT=tmp\r\nSET UPT=tmp/\r\nSET TMP=tmp/\r\n",
                  "レスファイル tmp/test.tmp は作業ファイル tmp/test.tmp と同じファイルです。\n" +
                      kCheckTheSettings},
        ClashCase{"AHardLinkToTheLog", "LINKED.LOG", "SET UPT=up/\r\n",
                  "レスファイル up/LINKED.UPT はログファイル LINKED.LOG と同じファイルです。\n" +
                      kCheckTheSettings},
        // Links whose end does not exist yet: the work file they would become.
        ClashCase{"ADanglingLinkToTemp001", "TEST.LOG", "",
                  "レスファイル TEST.UPT は作業ファイル temp.001 と同じファイルです。\n" + kCheckTheSettings,
                  "ln -s temp.001 TEST.UPT", "TEST.UPT"},
        ClashCase{"ADanglingLinkToTemp000FromItsFolder", "TEST.LOG", "SET UPT=up/\r\nSET TMP=tmp/\r\n",
                  "レスファイル up/TEST.UPT は作業ファイル tmp/temp.000 と同じファイルです。\n" +
                      kCheckTheSettings,
                  "ln -s ../tmp/temp.000 up/TEST.UPT", "up/TEST.UPT"},
        ClashCase{"AChainOfLinksToTempHda", "TEST.LOG", "SET TMP=tmp/\r\n",
                  "レスファイル TEST.UPT は作業ファイル tmp/temp.hda と同じファイルです。\n" +
                      kCheckTheSettings,
                  "ln -s hop TEST.UPT && ln -s tmp/temp.hda hop", "TEST.UPT"},
        // Names that are there and can hold no post.
        ClashCase{"AFifo", "TEST.LOG", "", kNotAFile, "mkfifo TEST.UPT"},
        ClashCase{"AFolder", "TEST.LOG", "", kNotAFile, "mkdir TEST.UPT"},
        ClashCase{"DevNull", "TEST.LOG", "", kNotAFile, "ln -s /dev/null TEST.UPT"},
        ClashCase{"ALoopOfLinks", "TEST.LOG", "", kNotAFile, "ln -s TEST.UPT TEST.UPT"}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct CutCase {
  const char* name;
  std::string settings;  // orben.cfg, after the editor
  std::string setup;     // shell commands before the run
  Lines answers;
  std::string cut_name;  // as the screen names the cut file
  std::string uptext;    // where the post goes ("" when none is written)
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutBesideTheUpTextTest : public SafetyE2eTest, public ::testing::WithParamInterface<CutCase> {};

// A cut file whose name is the UpText's (the UpText need not exist yet) is
// passed over like an existing one: the cut goes to the next number, and
// the post that follows is the UpText's only text.
TEST_P(CutBesideTheUpTextTest, TakesTheNextNumber) {
  const CutCase& c = GetParam();
  e2e.MakeDir("cut");
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, c.settings));
  if (!c.setup.empty()) Shell(e2e, c.setup);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(c.answers));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("カットアーティクルファイル名 : " + c.cut_name + "\n書き込みを切り出しました。\n"));
  EXPECT_TRUE(StartsWith(e2e.ReadFile(c.cut_name), "Private Message from: USR00056"));
  if (c.uptext.empty()) return;
  const std::string uptext = e2e.ReadFile(c.uptext);
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText)) << Utf8Text(uptext);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CutBesideTheUpTextTest,
    ::testing::Values(
        // UPEXT 0 makes the UpText TEST.0, the name of the first cut file.
        CutCase{"UpExtZero", "SET UPEXT=0\r\n", "", {"", "k", "r", "c", "", "w", "", "q", "q", "q"},
                "TEST.1", "TEST.0"},
        CutCase{"ADanglingLinkToTheFirstCut", "SET CUT=cut/\r\n", "ln -s cut/TEST.0 TEST.UPT",
                {"", "k", "r", "c", "", "q", "q", "q"}, "cut/TEST.1", ""}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A 400-byte TMP in orben.cfg and a 300-byte log argument, in real nested
// folders, are taken whole: cut short they would name folders the user never
// named.
TEST_F(SafetyE2eTest, LongNamesAreTakenWhole) {
  const std::string tmp = std::string(200, 't') + "/" + std::string(198, 'u') + "/";
  const std::string log = std::string(200, 'l') + "/" + std::string(90, 'm') + "/TEST.LOG";
  ASSERT_EQ(tmp.size(), 400u);
  ASSERT_EQ(log.size(), 300u);
  e2e.MakeDir(tmp);
  e2e.CopyFixture("composer_kt.log", log);
  const std::string editor = e2e.MakeEditor(
      "ed.sh", "echo \"$1\" >> used\nprintf '" + kEditorText.substr(0, kEditorText.size() - 2) + "\\r\\n' >> \"$1\"");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + kCrLf + "SET TMP=" + tmp + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({log}, Script(kReplyToTheMail));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, Not(ShowsText("テンポラリディレクトリが正しく設定されていません。")));
  EXPECT_THAT(r, ShowsText("ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + log + "\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("used"), tmp + "temp.001\n");
  const std::string uptext = e2e.ReadFile("TEST.UPT");
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText)) << Utf8Text(uptext);
}

// --- what the log is -----------------------------------------------------------------

// A log that is no regular file is reported like a missing one, at once
// (a FIFO is never waited on, a device never read).
TEST(LogKindE2eTest, AFifoOrADeviceIsReportedLikeAMissingLog) {
  E2e e2e;
  ASSERT_EQ(::mkfifo((e2e.dir() / "FIFO.LOG").c_str(), 0644), 0);
  for (const std::string& log : {std::string("FIFO.LOG"), std::string("/dev/zero")}) {
    const E2eResult r = e2e.Run({log}, Script({"", "k", "q"}), {}, 20);
    ASSERT_NE(r.exit_code, -1) << log << ": the program hung";
    EXPECT_EQ(r.exit_code, 0) << log;
    EXPECT_TRUE(r.screen.ends_with("    " + log + "がありません。\n")) << Utf8Text(r.screen);
  }
}

struct ChangedLogCase {
  const char* name;
  std::string change;  // the boss program's shell commands
  Lines answers;       // the console, from the title screen on
  bool noticed;        // false: the log only grew and is read as before
  int mail_shown;      // how often the article (the mail) is on the screen
};

void PrintTo(const ChangedLogCase& c, std::ostream* os) { *os << c.name; }

class ChangedLogTest : public SafetyE2eTest, public ::testing::WithParamInterface<ChangedLogCase> {};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The boss key changes the log after its host run: before the next article
// the reader says so and shows (or quotes) nothing of it, and the main
// screen follows; a log that only grew is still read.
TEST_P(ChangedLogTest, IsNoticedBeforeAnArticleIsShown) {
  const ChangedLogCase& c = GetParam();
  e2e.CopyFixture("reader_kt.log", "OTHER.LOG");
  e2e.WriteFile("orben.cfg", "SET BOSS=" + e2e.MakeEditor("boss.sh", c.change) + kCrLf +
                                 "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(c.answers));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::string notice = "ログファイル TEST.LOG がホストを選んだ後で書き換えられています。\n"
                             "記事を表示できません。メニューからホストを選び直して下さい。\n"
                             "【リターンキーを押して下さい。】\n★メインです。★\n";
  EXPECT_THAT(r, ShowsTextIf(c.noticed, notice));
  EXPECT_EQ(Count(r.screen, kMailText), c.mail_shown) << Utf8Text(r.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedLogTest,
    ::testing::Values(
        ChangedLogCase{"ReplacedByAnotherFile", "cp OTHER.LOG new.log && mv new.log TEST.LOG",
                       {"", "k", "z", "r", "", "q", "q"}, true, 0},
        ChangedLogCase{"CutShort", "truncate -s 300 TEST.LOG", {"", "k", "z", "r", "", "q", "q"}, true, 0},
        ChangedLogCase{"RewrittenInPlace", "cat OTHER.LOG > TEST.LOG", {"", "k", "z", "r", "", "q", "q"},
                       true, 0},
        ChangedLogCase{"CutShortWhileReading", "truncate -s 300 TEST.LOG",
                       {"", "k", "r", "z", "", "q", "q"}, true, 1},
        // The reader keeps the log it opened, which still holds the right
        // text; the next reading opens the new file and notices.
        ChangedLogCase{"ReplacedWhileReading", "cp OTHER.LOG new.log && mv new.log TEST.LOG",
                       {"", "k", "r", "z", "q", "r", "", "q", "q"}, true, 2},
        ChangedLogCase{"OnlyGrown", "printf 'one more line\\r\\n' >> TEST.LOG",
                       {"", "k", "z", "r", "q", "q", "q"}, false, 1}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The mail stands after the first 64 KiB of the log (a long article before
// it); the boss key rewrites the log in place (the same file, dd without
// truncating) with another mail text of the same length, or only lets it
// grow. "r" then "w" would show the mail and reply to it: a rewritten log is
// noticed before anything of it is shown or quoted; one that only grew (a
// new modification time, the bytes read by the host run all the same) is
// still read and quoted.
struct RewrittenLogCase {
  const char* name;
  std::string change;  // the boss program's shell commands
  std::string added;   // what OTHER.LOG (the changed log) has after the log's end
  bool noticed;
};

void PrintTo(const RewrittenLogCase& c, std::ostream* os) { *os << c.name; }

class LogRewrittenPast64KiBTest : public SafetyE2eTest,
                                  public ::testing::WithParamInterface<RewrittenLogCase> {};

const std::string kOtherMailText = "来週の送別会、出られますか。";  // as long as kMailText

TEST_P(LogRewrittenPast64KiBTest, IsNoticedBeforeTheMailIsShownOrQuoted) {
  const RewrittenLogCase& c = GetParam();
  std::string log = e2e.ReadFile("TEST.LOG");
  std::string long_text;
  for (int i = 0; i < 3000; ++i) long_text += "長い本文の行です。その" + std::to_string(i) + kCrLf;
  log.insert(log.find("Private Message"), long_text);
  ASSERT_GT(log.find(kMailText), 64u * 1024);
  std::string other = log;
  other.replace(other.find(kMailText), kMailText.size(), kOtherMailText);
  e2e.WriteFile("TEST.LOG", log);
  e2e.WriteFile("OTHER.LOG", other + c.added);
  e2e.WriteFile("orben.cfg", "SET BOSS=" + e2e.MakeEditor("boss.sh", c.change) + kCrLf + "SET EDIT=" +
                                 e2e.MakeAppendingEditor("ed.sh", kEditorText) + kCrLf +
                                 "SET ORBEN=287" + kCrLf);
  // Noticed: "w" answers the notice's Enter, "" stays at the main screen.
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "z", "r", "w", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsTextIf(c.noticed, "ログファイル TEST.LOG がホストを選んだ後で書き換えられています。\n"
                                        "記事を表示できません。メニューからホストを選び直して下さい。\n"));
  EXPECT_THAT(r, Not(ShowsText(kOtherMailText)));
  const std::string uptext = e2e.ReadFile("TEST.UPT");
  EXPECT_EQ(uptext.find(kOtherMailText), std::string::npos) << Utf8Text(uptext);
  EXPECT_EQ(uptext.find(kMailText) != std::string::npos, !c.noticed) << Utf8Text(uptext);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LogRewrittenPast64KiBTest,
    ::testing::Values(
        RewrittenLogCase{"AsLong", "dd if=OTHER.LOG of=TEST.LOG conv=notrunc status=none", "", true},
        RewrittenLogCase{"Longer", "dd if=OTHER.LOG of=TEST.LOG conv=notrunc status=none",
                         "one more line\r\n", true},
        RewrittenLogCase{"OnlyGrown", "printf 'one more line\\r\\n' >> TEST.LOG", "", false}),
    [](const auto& instance) { return std::string(instance.param.name); });

// --- what others plant in TMP ------------------------------------------------------

struct PlantedCase {
  const char* name;
  std::filesystem::perms folder_mode;  // of the TMP folder
  std::string plant;                   // shell commands in the run's folder
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class PlantedInTmpTest : public SafetyE2eTest, public ::testing::WithParamInterface<PlantedCase> {};

constexpr auto kOwnFolder = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                            std::filesystem::perms::others_exec;
constexpr auto kSharedFolder = std::filesystem::perms::all | std::filesystem::perms::sticky_bit;

// Links, FIFOs and folders under the work files' names in TMP are never
// written through, waited on or reused: the run works in a private folder
// of its own, posts as always, and leaves TMP exactly as it found it.
TEST_P(PlantedInTmpTest, IsLeftAloneAndThePostIsWritten) {
  const PlantedCase& c = GetParam();
  e2e.MakeDir("shared");
  std::filesystem::permissions(e2e.dir() / "shared", c.folder_mode);
  e2e.WriteFile("victim", "precious\r\n");
  Shell(e2e, c.plant);
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, "SET TMP=shared/" + kCrLf));
  const std::vector<std::string> planted = FolderListing(e2e.dir() / "shared");
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {}, 20);

  ASSERT_NE(r.exit_code, -1) << "the run hung: " << Utf8Text(r.screen);
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, Not(ShowsText("テンポラリディレクトリが正しく設定されていません。")));  // TMP is fine
  const std::string uptext = e2e.ReadFile("TEST.UPT");
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText)) << Utf8Text(uptext);
  EXPECT_TEXT_EQ(e2e.ReadFile("victim"), "precious\r\n");
  EXPECT_EQ(FolderListing(e2e.dir() / "shared"), planted) << "TMP was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedInTmpTest,
    ::testing::Values(
        PlantedCase{"LinksAtEveryName", kOwnFolder,
                    "for n in temp.000 temp.001 temp.002 temp.hda temp.fta test.tmp; do "
                    "ln -s ../victim shared/$n; done"},
        PlantedCase{"AFifoAsTemp002", kOwnFolder, "mkfifo shared/temp.002"},
        PlantedCase{"AFifoAsTempHda", kOwnFolder, "mkfifo shared/temp.hda"},
        PlantedCase{"AFifoAsTemp002InASharedFolder", kSharedFolder, "mkfifo shared/temp.002"},
        PlantedCase{"AFolderAsTemp001", kOwnFolder, "mkdir shared/temp.001"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Another user plants an empty temp.001 that anyone may write in a shared,
// sticky TMP, to read the post or to put their own text in its place before
// the append. The run, as a second user, never opens it: the post is its
// own, and the planted file keeps its bytes and its owner.
TEST_F(SafetyE2eTest, AWorkFileOfAnotherUserIsNeitherWrittenNorRead) {
  if (!WhyNotAsOtherUsers().empty()) GTEST_SKIP() << WhyNotAsOtherUsers();
  namespace fs = std::filesystem;
  const uid_t planter = UnusedId(0);
  const uid_t user = UnusedId(1);
  e2e.MakeDir("shared");
  fs::permissions(e2e.dir() / "shared", kSharedFolder);
  const std::string planted = "他人の書き込み\r\n";
  e2e.WriteFile("shared/temp.001", planted);
  const std::string planted_path = (e2e.dir() / "shared/temp.001").string();
  ASSERT_EQ(::chown(planted_path.c_str(), planter, planter), 0);
  ASSERT_EQ(::chmod(planted_path.c_str(), 0666), 0);
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, "SET TMP=shared/" + kCrLf));
  fs::permissions(e2e.dir() / "ed.sh", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  ASSERT_EQ(::chown(e2e.dir().c_str(), user, user), 0);  // the user's own folder, for the UpText
  e2e.SetUser(user, user);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {}, 20);

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen) << r.errors;
  const std::string uptext = e2e.ReadFile("TEST.UPT");
  EXPECT_TRUE(StartsWith(uptext, kMailReplyStart)) << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText)) << Utf8Text(uptext);
  EXPECT_EQ(uptext.find(planted), std::string::npos) << Utf8Text(uptext);
  EXPECT_TEXT_EQ(e2e.ReadFile("shared/temp.001"), planted);
  struct stat info {};
  ASSERT_EQ(::stat(planted_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, planter);
  ASSERT_EQ(::stat((e2e.dir() / "TEST.UPT").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, user) << "the run was not the second user's";
  EXPECT_EQ(FolderEntries(e2e.dir() / "shared"), std::vector<std::string>{"temp.001"});
}

// --- typed control bytes --------------------------------------------------------------------

// A byte 26 typed into a title would end the post's head file, a carriage
// return split its line: both are dropped.
TEST_F(SafetyE2eTest, ControlBytesTypedIntoATitleAreDropped) {
  e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeAppendingEditor("ed.sh", kEditorText) + kCrLf +
                                 "SET ORBEN=287" + kCrLf);
  const E2eResult r =
      e2e.Run({"TEST.LOG"}, Script({"", "k", "w", "3", "新しい\x1a話\r題\x7f", "", "", "q", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::string uptext = e2e.ReadFile("TEST.UPT");
  EXPECT_TRUE(StartsWith(uptext, Join({"ew", "3", "新しい話題", "y"}) + kBodyMark + kFooterHead))
      << Utf8Text(uptext);
  EXPECT_TRUE(uptext.ends_with(kEditorText)) << Utf8Text(uptext);
}

}  // namespace
