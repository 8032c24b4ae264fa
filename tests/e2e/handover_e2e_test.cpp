// Handing files to the user's editor and taking back what it left, through
// the built orben on real conditions: "#" beside a run that is appending (or
// stopped half way through its post) and beside a run that posts while the
// editor is open, with either console; a large UpText edited in a few
// places; a byte-order mark and bytes 26 from the editor; an editor that
// leaves a FIFO or a link to /dev/zero; a full or read-only UPT folder and a
// signal while "#" replaces a large UpText; and the post file changed behind
// the program's back between the confirmation and the append.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/small_disk.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

// "#" on the host menu, then the menu's "q"; the Enter is for a message.
const std::string kHash = "\n#\n\nq\n";

struct ConsoleKind {
  const char* name;
  std::vector<std::string> env;
};

void PrintTo(const ConsoleKind& c, std::ostream* os) { *os << c.name; }

const ConsoleKind kBothConsoles[] = {{"Bytes", {"ORBEN_CONSOLE=SJIS"}}, {"Utf8", {"ORBEN_CONSOLE=UTF-8"}}};

std::vector<std::string> With(std::vector<std::string> env, const std::vector<std::string>& more) {
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// The editor of these runs: with ROLE=post it leaves the post file
// post.$POST_ID; otherwise ("#") it notes that it ran and adds a line to
// what it was given.
std::string RoleEditor(const E2e& e2e) {
  return e2e.MakeEditor("ed.sh",
                        "if [ \"$ROLE\" = post ]; then cat \"post.$POST_ID\" > \"$1\"; exit 0; fi\n"
                        ": > edited\n"
                        "printf 'added\\r\\n' >> \"$1\"");
}

class HandoverE2eTest : public ::testing::Test {
 protected:
  HandoverE2eTest() { e2e.CopyFixture("composer_kt.log", "TEST.LOG"); }
  E2e e2e;
};

class HashBesideAnotherRunTest : public HandoverE2eTest,
                                 public ::testing::WithParamInterface<ConsoleKind> {};

// Another run is stopped half way through appending a large post, holding
// the UpText's lock: "#" waits for it before it reads the UpText, so the
// editor sees the post whole and the edit goes after it.
TEST_P(HashBesideAnotherRunTest, WaitsForAnAppendStoppedHalfWay) {
  const std::string before = PostFile("earlier", 10);
  e2e.WriteFile("TEST.UPT", before);
  constexpr int kLines = 20000;
  const std::string post = PostFile("large", kLines, 250);  // 5 MB
  e2e.WriteFile("post.large", post);
  e2e.WriteFile("orben.cfg", "SET EDIT=" + RoleEditor(e2e) + kCrLf + "SET ORBEN=287" + kCrLf);
  std::string input = Script({"", "k", "r", "w"});
  for (int i = 0; i < kLines / 36; ++i) input += "\n";  // the pages of the post
  input += Script({"", "q", "q", "q"});
  E2eProcess appending = e2e.Start({"TEST.LOG"}, input, With(GetParam().env, {"ROLE=post", "POST_ID=large"}));
  WaitUntilItGrows(e2e.dir() / "TEST.UPT", before.size(), appending);
  ASSERT_EQ(::kill(appending.pid, SIGSTOP), 0);

  E2eProcess hash = e2e.Start({"TEST.LOG"}, kHash, With(GetParam().env, {"ROLE=hash"}));
  ::usleep(500 * 1000);
  const bool edited_too_early = e2e.Exists("edited");
  ::kill(appending.pid, SIGCONT);
  const E2eResult appended = e2e.Finish(appending);
  const E2eResult hashed = e2e.Finish(hash);

  EXPECT_FALSE(edited_too_early) << "the editor got the UpText with half a post in it";
  EXPECT_EQ(appended.exit_code, 0);
  EXPECT_EQ(hashed.exit_code, 0) << Utf8Text(hashed.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), before + post + "added\r\n");
}

// A run confirms a post while the editor of "#" is open; the editor writes
// back the whole file it read, as editors do. The post stays, after the
// edited text.
TEST_P(HashBesideAnotherRunTest, KeepsAPostConfirmedWhileTheEditorIsOpen) {
  const std::string before = PostFile("earlier", 10);
  e2e.WriteFile("TEST.UPT", before);
  const std::string post = PostFile("meanwhile", 5);
  e2e.WriteFile("post.meanwhile", post);
  e2e.WriteFile("orben.cfg",
                "SET EDIT=" +
                    e2e.MakeEditor("ed.sh",
                                   "if [ \"$ROLE\" = post ]; then cat \"post.$POST_ID\" > \"$1\"; exit 0; fi\n"
                                   "cp \"$1\" read\n"
                                   ": > ready\n"
                                   "while [ ! -e go ]; do sleep 0.01; done\n"
                                   "{ cat read; printf 'added\\r\\n'; } > \"$1\"") +
                    kCrLf + "SET ORBEN=287" + kCrLf);
  E2eProcess hash = e2e.Start({"TEST.LOG"}, kHash, With(GetParam().env, {"ROLE=hash"}));
  ASSERT_TRUE(WaitForFile(e2e.dir() / "ready"));
  const E2eResult posted =
      e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), With(GetParam().env, {"ROLE=post", "POST_ID=meanwhile"}));
  e2e.WriteFile("go", "");
  const E2eResult hashed = e2e.Finish(hash);

  EXPECT_EQ(posted.exit_code, 0) << Utf8Text(posted.screen);
  EXPECT_EQ(hashed.exit_code, 0) << Utf8Text(hashed.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), before + "added\r\n" + post);
}

INSTANTIATE_TEST_SUITE_P(Consoles, HashBesideAnotherRunTest, ::testing::ValuesIn(kBothConsoles),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- a large UpText edited in a few places --------------------------------------

// Line i of a made-up UpText: every tenth line holds an NEC twin code (EE EF),
// its IBM twin (FA 40) and a stray 0x80, which the UTF-8 copy shows as
// U+2170, U+2170 and U+FFFD; "." and "S" close every post.
std::string UpTextLine(int i) {
  switch (i % 10) {
    case 0: return "数字\xEE\xEF" "と\xFA\x40" "、半端な\x80" "バイト " + std::to_string(i);
    case 8: return ".";
    case 9: return "S";
    default: return "本文の行です。" + std::to_string(i);
  }
}

// 100,000 lines, the first, the 50,001st (a line of twin codes) and the last
// changed on the UTF-8 console: every other line keeps its bytes; a changed
// line is converted (both twins become FA 40, the stray byte "?").
TEST_F(HandoverE2eTest, ALargeUpTextEditedInAFewPlacesKeepsEveryOtherByte) {
  std::string before, after;
  for (int i = 0; i < 100000; ++i) {
    before += UpTextLine(i) + kCrLf;
    if (i == 0) {
      after += "first line changed\r\n";
    } else if (i == 50000) {
      after += "数字\xFA\x40" "と\xFA\x40" "、半端な?バイト 50000 changed\r\n";
    } else if (i == 99999) {
      after += "last line changed\r\n";
    } else {
      after += UpTextLine(i) + kCrLf;
    }
  }
  e2e.WriteFile("TEST.UPT", before);
  e2e.WriteFile("orben.cfg",
                "SET EDIT=" +
                    e2e.MakeEditor("ed.sh",
                                   "sed -e '1s/.*/first line changed/' -e '50001s/$/ changed/' "
                                   "-e '$s/.*/last line changed/' \"$1\" > out && cat out > \"$1\"") +
                    kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, kHash, {"ORBEN_CONSOLE=UTF-8"});

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), after);
}

// --- marks in what the editor leaves --------------------------------------------

// The editor of these runs writes a UTF-8 byte-order mark before what it was
// given and adds a line holding a byte 26; with MARKS unset it adds the line
// without it.
std::string MarkingEditor(const E2e& e2e) {
  return e2e.MakeEditor("ed.sh",
                        "if [ -n \"$MARKS\" ]; then\n"
                        "  { printf '\\357\\273\\277'; cat \"$1\"; printf 'ok\\032 done\\n'; } > out\n"
                        "else\n"
                        "  { cat \"$1\"; printf 'ok done\\n'; } > out\n"
                        "fi\n"
                        "cat out > \"$1\"");
}

class MarksFromTheEditorTest : public HandoverE2eTest,
                               public ::testing::WithParamInterface<ConsoleKind> {};

// The mark and the byte 26 are dropped: the post is the one an editor
// without them writes.
TEST_P(MarksFromTheEditorTest, AreDroppedFromAPost) {
  e2e.WriteFile("orben.cfg", "SET EDIT=" + MarkingEditor(e2e) + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult plain = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), GetParam().env);
  const std::string expected = e2e.ReadFile("TEST.UPT");
  std::filesystem::remove(e2e.dir() / "TEST.UPT");
  const E2eResult marked = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), With(GetParam().env, {"MARKS=1"}));

  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(marked.exit_code, 0) << Utf8Text(marked.screen);
  EXPECT_TRUE(expected.ends_with("\r\nok done\r\n")) << Utf8Text(expected);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), expected);
}

TEST_P(MarksFromTheEditorTest, AreDroppedFromTheUpText) {
  const std::string before = Join({"ew", "1", "題名", "y", "本文", ".", "S"});
  e2e.WriteFile("TEST.UPT", before);
  e2e.WriteFile("orben.cfg", "SET EDIT=" + MarkingEditor(e2e) + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, kHash, With(GetParam().env, {"MARKS=1"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), before + "ok done\r\n");
}

INSTANTIATE_TEST_SUITE_P(Consoles, MarksFromTheEditorTest, ::testing::ValuesIn(kBothConsoles),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- what the editor leaves is no file to read ------------------------------------

struct LeftoverCase {
  const char* name;
  const char* shell;  // puts something in the place of "$1"
  bool bytes_console;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class LeftoverTest : public HandoverE2eTest, public ::testing::WithParamInterface<LeftoverCase> {
 protected:
  std::vector<std::string> Env() const {
    return {GetParam().bytes_console ? "ORBEN_CONSOLE=SJIS" : "ORBEN_CONSOLE=UTF-8"};
  }
  // The one name in the run's folder that begins with `start`.
  std::string Kept(const std::string& start) const {
    std::string found;
    for (const std::string& name : FolderEntries(e2e.dir())) {
      if (name.starts_with(start)) found = name;
    }
    return found;
  }
  // The run, its screen in CP932 whichever console it had.
  E2eResult Run(std::string_view input) const {
    E2eResult r = e2e.Run({"TEST.LOG"}, input, Env(), 20);
    if (!GetParam().bytes_console) r.screen = ToCp932(r.screen);
    return r;
  }
  void UseLeavingEditor() {
    e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeEditor("ed.sh", GetParam().shell) + kCrLf +
                                   "SET ORBEN=287" + kCrLf);
  }
};

// The post is not written, the program says why and where the thing is
// kept, and goes on: nothing is waited on or read without end.
TEST_P(LeftoverTest, APostIsNotWrittenAndTheFileIsKept) {
  UseLeavingEditor();
  const E2eResult r = Run(Script(kReplyToTheMail));

  ASSERT_NE(r.exit_code, -1) << "the program hung";
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::string kept = Kept(GetParam().bytes_console ? "temp.001." : "orben-");
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(std::filesystem::is_symlink(e2e.dir() / kept) ||
              std::filesystem::is_fifo(e2e.dir() / kept));
  EXPECT_THAT(r, ShowsText("エディタが残した " + e2e.dir().string() + "/" + kept +
                           " は普通のファイルではないので、読み込みませんでした。\n"
                           "書き込みをやめました。\n"));
  EXPECT_THAT(r, Not(ShowsText("書き込みますか？")));
  EXPECT_FALSE(e2e.Exists("TEST.UPT"));
  EXPECT_TEXT_EQ(e2e.ReadFile("temp.001"), "");
}

TEST_P(LeftoverTest, TheUpTextStaysAsItWas) {
  const std::string before = Join({"ew", "1", "題名", "y", "本文", ".", "S"});
  e2e.WriteFile("TEST.UPT", before);
  UseLeavingEditor();
  const E2eResult r = Run(kHash);

  ASSERT_NE(r.exit_code, -1) << "the program hung";
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::string kept = Kept("orben-");
  ASSERT_FALSE(kept.empty());
  EXPECT_THAT(r, ShowsText("エディタが残した " + e2e.dir().string() + "/" + kept +
                           " は普通のファイルではないので、読み込みませんでした。\n"
                           "レスファイルは元のままです。\n【リターンキーを押して下さい。】"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverTest,
    ::testing::Values(LeftoverCase{"LinkToDevZeroBytes", "rm -f \"$1\"; ln -s /dev/zero \"$1\"", true},
                      LeftoverCase{"LinkToDevZeroUtf8", "rm -f \"$1\"; ln -s /dev/zero \"$1\"", false},
                      LeftoverCase{"FifoBytes", "rm -f \"$1\"; mkfifo \"$1\"", true},
                      LeftoverCase{"FifoUtf8", "rm -f \"$1\"; mkfifo \"$1\"", false}),
    [](const auto& instance) { return std::string(instance.param.name); });

// In a TMP folder that others can write every run works in a private folder
// of its own, removed at the end; one that holds what the editor left and the
// screen named stays, with that file in it.
TEST_F(HandoverE2eTest, AFileKeptInAPrivateWorkFolderStaysThere) {
  const std::string shared = e2e.MakeDir("shared");
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeEditor("ed.sh", "rm -f \"$1\"; mkfifo \"$1\"") + kCrLf +
                                 "SET TMP=shared/" + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {"ORBEN_CONSOLE=SJIS"}, 20);

  ASSERT_NE(r.exit_code, -1) << "the program hung";
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::vector<std::string> folders = FolderEntries(shared);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(folders[0].starts_with("orben-")) << folders[0];
  std::string kept;
  for (const std::string& name : FolderEntries(shared + "/" + folders[0])) {
    if (name.starts_with("temp.001.")) kept = shared + "/" + folders[0] + "/" + name;
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(std::filesystem::is_fifo(kept));
  EXPECT_THAT(r, ShowsText("エディタが残した " + kept + " は普通のファイルではないので、読み込みませんでした。\n"));
}

// --- "#" cannot replace the UpText -------------------------------------------------

// An UpText of earlier posts, about `size` bytes.
std::string EarlierPosts(std::size_t size) {
  std::string text;
  for (int i = 1; text.size() < size; ++i) {
    text += Join({"ew", "1", "前回の書き込み " + std::to_string(i), "y", "本文です。", ".", "S"});
  }
  return text;
}

struct UnwritableCase {
  const char* name;
  bool read_only;  // else full
  int error;
  const char* place;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableUptFolderTest : public HandoverE2eTest,
                                public ::testing::WithParamInterface<UnwritableCase> {};

// The UPT folder is a small tmpfs with no room for a second UpText, or
// mounted read-only: the UpText keeps its bytes, the edit is kept in the
// editor's copy and named (nothing can be written beside the UpText), no
// partial file is left, and the run ends with the run-time error.
TEST_P(UnwritableUptFolderTest, KeepsTheUpTextAndNamesTheEdit) {
  const UnwritableCase& c = GetParam();
  SmallDisk disk(e2e.dir() / "up", 1 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const std::string before = EarlierPosts(600 * 1024);
  e2e.WriteFile("up/TEST.UPT", before);
  if (c.read_only) {
    const std::string remount = "mount -o remount,ro '" + (e2e.dir() / "up").string() + "' 2>/dev/null";
    if (std::system(remount.c_str()) != 0) GTEST_SKIP() << "the tmpfs cannot be made read-only here";
  }
  e2e.MakeDir("tmp");
  e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeAppendingEditor("ed.sh", "added\r\n") + kCrLf +
                                 "SET UPT=up/" + kCrLf + "SET TMP=tmp/" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, kHash);

  EXPECT_EQ(r.exit_code, c.error) << Utf8Text(r.screen);
  std::vector<std::string> copies;
  for (const std::string& name : FolderEntries(e2e.dir() / "tmp")) {
    if (name.starts_with("orben-")) copies.push_back(name);
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_THAT(r, ShowsText("レスファイルを置き換えられなかったので、元のままにしました。\n"
                           "編集した内容は " + e2e.dir().string() + "/tmp/" + copies[0] +
                           " にあります。\nRuntime error " + std::to_string(c.error) + " at " + c.place +
                           " up/TEST.UPT.\n"));
  EXPECT_TRUE(e2e.ReadFile("up/TEST.UPT") == before) << "the UpText changed";
  EXPECT_TRUE(e2e.ReadFile("tmp/" + copies[0]) == before + "added\r\n") << "the edit is not in the copy";
  EXPECT_EQ(FolderEntries(e2e.dir() / "up"), std::vector<std::string>{"TEST.UPT"});
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableUptFolderTest,
                         ::testing::Values(UnwritableCase{"Full", false, ENOSPC, "replacing"},
                                           UnwritableCase{"ReadOnly", true, EROFS, "locking"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- a signal while "#" replaces a large UpText ---------------------------------------

struct SignalCase {
  const char* name;
  int signal;
  bool held;  // held back until the UpText is replaced
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalDuringReplacementTest : public HandoverE2eTest,
                                    public ::testing::WithParamInterface<SignalCase> {};

// True once the run has a file open in `folder` other than `except`: the new
// UpText being written.
bool WritesInFolder(pid_t pid, const std::string& folder, const std::string& except) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with(folder) && target != except) return true;
  }
  return false;
}

// The signal comes while the new UpText is being written: the UpText is whole,
// old or new (new when the signal is held), and no part of a new one is left.
TEST_P(SignalDuringReplacementTest, LeavesTheUpTextWholeAndNoPartialFile) {
  std::string before;
  for (int i = 0; before.size() < (48u << 20); ++i) {
    before += "line " + std::to_string(i) + " " + std::string(90, '=') + kCrLf;
  }
  const std::string after = "edited " + before;
  e2e.WriteFile("up/TEST.UPT", before);
  e2e.MakeDir("tmp");
  e2e.WriteFile("orben.cfg",
                "SET EDIT=" + e2e.MakeEditor("ed.sh", "sed '1s/^/edited /' \"$1\" > out && cat out > \"$1\"") +
                    kCrLf + "SET UPT=up/" + kCrLf + "SET TMP=tmp/" + kCrLf);
  E2eProcess run = e2e.Start({"TEST.LOG"}, kHash, {"ORBEN_CONSOLE=UTF-8"});
  const std::string folder = (e2e.dir() / "up").string() + "/";
  bool caught = false;
  for (;;) {
    if (WritesInFolder(run.pid, folder, folder + "TEST.UPT")) {
      ::kill(run.pid, GetParam().signal);
      caught = true;
      break;
    }
    if (HasEnded(run)) break;
  }
  const E2eResult r = e2e.Finish(run);

  EXPECT_TRUE(caught) << "the new UpText was never seen being written";
  EXPECT_EQ(r.signal, GetParam().signal) << Utf8Text(r.screen);
  const std::string now = e2e.ReadFile("up/TEST.UPT");
  if (GetParam().held) {
    EXPECT_TRUE(now == after) << "not the new UpText: " << now.size() << " bytes";
  } else {
    EXPECT_TRUE(now == before || now == after) << "neither the old nor the new UpText: " << now.size() << " bytes";
  }
  EXPECT_EQ(FolderEntries(e2e.dir() / "up"), std::vector<std::string>{"TEST.UPT"});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringReplacementTest,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, true}, SignalCase{"SIGTERM", SIGTERM, true},
                                           SignalCase{"SIGHUP", SIGHUP, true}, SignalCase{"SIGQUIT", SIGQUIT, true},
                                           SignalCase{"SIGKILL", SIGKILL, false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- a post file that cannot take the edited post --------------------------------------

// The file-size limit lies between the UTF-8 copy the editor fills (a
// letter and LF a line) and the post in CP932 (a letter and CR LF): the
// post file cannot take the settled post, the run ends with the run-time
// error, and the screen names the copy, which still holds the edit.
TEST_F(HandoverE2eTest, AnEditThePostFileCannotTakeStaysInTheCopy) {
  const std::string lines = "awk 'BEGIN { for (i = 0; i < 200000; ++i) print \"a\" }' >> \"$1\"";
  e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeEditor("ed.sh", lines) + kCrLf);
  e2e.SetFileSizeLimit(500000);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail), {"ORBEN_CONSOLE=UTF-8"});
  EXPECT_EQ(r.exit_code, EFBIG) << Utf8Text(r.screen);
  std::string copy;
  for (const std::string& name : e2e.Files()) {
    if (name.starts_with("orben-") && name.ends_with(".txt")) copy = name;
  }
  ASSERT_FALSE(copy.empty()) << "the copy is gone";
  EXPECT_THAT(AsText(ToCp932(r.screen)), ShowsText("書き込みは " + (e2e.dir() / copy).string() +
                           " に残っています。次に起動する前に保存して下さい。\n"
                           "Runtime error 27 at replacing temp.001."));
  const std::string kept = e2e.ReadFile(copy);
  std::string added;
  for (int i = 0; i < 200000; ++i) added += "a\n";
  EXPECT_TRUE(kept.ends_with(added)) << "the copy lost the edit";
  EXPECT_FALSE(e2e.Exists("TEST.UPT"));
}

// --- the post file changed between the confirmation and the append ---------------------

// Another program rewrites the post file while the question waits for its
// answer: the UpText gets the post that was shown.
TEST_F(HandoverE2eTest, WhatWasShownIsWhatIsAppended) {
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult reference = e2e.Run({"TEST.LOG"}, Script(kReplyToTheMail));
  const std::string shown_post = e2e.ReadFile("TEST.UPT");
  std::filesystem::remove(e2e.dir() / "TEST.UPT");

  E2eProcess run = e2e.StartTyped({"TEST.LOG"});
  E2e::Type(run, Script({"", "k", "r", "w"}));
  ASSERT_TRUE(E2e::WaitForScreen(run, "書き込みますか？ [y]es / no >"));
  e2e.WriteFile("temp.001", Join({"em", "USR00099", "not what was shown"}));
  E2e::Type(run, Script({"", "q", "q", "q"}));
  const E2eResult r = e2e.Finish(run);

  EXPECT_EQ(reference.exit_code, 0);
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_TRUE(shown_post.ends_with(kEditorText)) << Utf8Text(shown_post);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), shown_post);
}

}  // namespace
