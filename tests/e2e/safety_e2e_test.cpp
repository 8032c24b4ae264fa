// Posts are never lost or mixed, through the built orben on real conditions:
// many runs posting at once into one UpText from one TMP folder, a second
// run while the first waits in its editor, a full disk (a small tmpfs), a
// signal in the middle of a large append, a post after an append that was
// killed half way, odd names (blanks, UTF-8 folders, an UpText that is the
// log or a work file), a FIFO or device as the log, a log rewritten after
// its host run, a planted link in a shared TMP, and control bytes typed
// into a title.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/small_disk.h"
#include "support/text_diff.h"

namespace {

std::string Script(const Lines& answers) {
  std::string out;
  for (const std::string& answer : answers) out += answer + "\n";
  return out;
}

// The reader shows the log's mail first; "w" on it writes a mail reply.
const Lines kReplyToTheMail = {"", "k", "r", "w", "", "q", "q", "q"};
const std::string kMailReplyStart = "em\r\nUSR00056\r\n";
const std::string kMailText = "来週の忘年会、出られますか。";

// A post file as the stand-in editor leaves it: `lines` lines that all name
// `id`, so that each post is told apart and found whole.
std::string PostFile(const std::string& id, int lines, std::size_t width = 60) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string line = "post " + id + " line " + std::to_string(i) + " ";
    line.resize(width, '=');
    text += line + kCrLf;
  }
  return text;
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// Polls until `path` exists (false after a minute: something hung).
bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 60000 && !std::filesystem::exists(path); ++i) ::usleep(1000);
  return std::filesystem::exists(path);
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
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

// Polls until the file at `path` is no longer `size` bytes long, or until
// `run` has ended.
void WaitUntilItGrows(const std::filesystem::path& path, std::size_t size, const E2eProcess& run) {
  for (int i = 0; i < 1000000; ++i) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size != static_cast<off_t>(size)) return;
    siginfo_t ended{};
    if (::waitid(P_PID, run.pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0) return;
    ::usleep(100);
  }
}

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
// over the whole UpText name.
TEST_F(SafetyE2eTest, BlanksInTmpAndUptStayInTheFileNames) {
  e2e.MakeDir("tmp dir");
  e2e.MakeDir("up dir");
  const std::string editor =
      e2e.MakeEditor("ed.sh", "echo \"$1\" >> used\nprintf '" + kEditorText.substr(0, kEditorText.size() - 2) +
                                  "\\r\\n' >> \"$1\"");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + kCrLf + "SET TMP=tmp dir/" + kCrLf +
                                 "SET UPT=up dir/" + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "w", "", "q", "q", "#", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("used"), "tmp dir/temp.001\nup dir/TEST.UPT\n");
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
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

class UpTextClashTest : public ::testing::TestWithParam<ClashCase> {};

// An UpText that is the log or a work file is refused before the host menu
// with exit code 1; the log is not touched.
TEST_P(UpTextClashTest, IsRefusedAtStartUp) {
  E2e e2e;
  const ClashCase& c = GetParam();
  e2e.CopyFixture("composer_kt.log", c.log);
  e2e.MakeDir("tmp");
  e2e.MakeDir("up");
  ASSERT_EQ(::link((e2e.dir() / c.log).c_str(), (e2e.dir() / "up/LINKED.UPT").c_str()), 0);
  e2e.WriteFile("orben.cfg", c.settings);
  const std::string log_before = e2e.ReadFile(c.log);
  const E2eResult r = e2e.Run({c.log}, Script({"", "k", "r", "w", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 1) << Utf8Text(r.screen);
  EXPECT_TRUE(r.screen.ends_with(c.message)) << Utf8Text(r.screen);
  EXPECT_THAT(r, Not(ShowsText("★メニュー★")));
  EXPECT_TRUE(e2e.ReadFile(c.log) == log_before) << "the log changed";
}

const std::string kCheckTheSettings = "変数 UPT と UPEXT の設定を見直して下さい。\n";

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
                      kCheckTheSettings}),
    [](const auto& instance) { return std::string(instance.param.name); });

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

// --- a link planted in a shared TMP ------------------------------------------------------

// Links in place of the work files are never written through: the run ends
// with the error of the refused open, and the file they point to is whole.
TEST_F(SafetyE2eTest, ALinkPlantedInTmpIsNeverWrittenThrough) {
  e2e.MakeDir("shared");
  e2e.WriteFile("victim", "precious\r\n");
  for (const char* name : {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta"}) {
    std::filesystem::create_symlink(e2e.dir() / "victim", e2e.dir() / "shared" / name);
  }
  e2e.WriteFile("orben.cfg", "SET TMP=shared/" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "q", "w", "1", "題名", "", "", "q", "q"}));

  EXPECT_EQ(r.exit_code, ELOOP) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("Runtime error 40 at creating shared/temp.000."));
  EXPECT_TEXT_EQ(e2e.ReadFile("victim"), "precious\r\n");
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
