// Faults around the program, through the built orben: the disk filling while
// a post is appended, a log that disappears after its host run, a CUT or TMP
// directory that is not there, the console input ending at every kind of
// prompt, an editor that leaves a huge line or nothing, and logs of noise
// through the whole program. None of them may crash or hang the program or
// lose a byte of the UpText.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "parsers/host_kinds.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const std::string kCrLf = "\r\n";

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + kCrLf;
  return out;
}

// A KTBBS log with one board, a message, its response and a mail; the
// message is long enough to fill more than one page of an 11-line screen.
std::string KtLog() {
  std::string log = Lines({
      "日付が 96/12/20 00:00:00 以降の未読を読みます。",
      "   1  CHAT     雑談ボード                        未読なし",
      "Message  #1001 is from: USR00012 みずき",
      "Time: 96/12/21 21:30:05 Sec     1: 雑談ボード",
      "Subj: 今年の漢字",
  });
  for (int i = 1; i <= 20; ++i) log += "今年の漢字は何でしょう。その" + std::to_string(i) + kCrLf;
  return log + Lines({
                   "Message  #1002 is from: USR00034 ゆうき",
                   "Time: 96/12/22 08:15:00 Sec     1: 雑談ボード",
                   "Subj: Re(1001) 今年の漢字",
                   "「雪」だと思います。",
                   "Private Message from: USR00056 たかし to: USR00012 みずき",
                   "Time: 96/12/23 10:00:00",
                   "Subj: 忘年会の件",
                   "来週の忘年会、出られますか。",
                   "[RET]:next",
                   "NO CARRIER",
               });
}

std::string Script(const std::vector<std::string>& answers) {
  std::string out;
  for (const std::string& answer : answers) out += answer + "\n";
  return out;
}

// The reader shows the mail first; "w" on it writes a mail reply.
const std::string kMailReplyStart = "em\r\nUSR00056\r\n";

// An UpText of earlier posts, about `size` bytes, then `tail`.
std::string EarlierPosts(std::size_t size, std::string_view tail) {
  std::string text;
  for (int i = 1; text.size() < size; ++i) {
    text += Lines({"ew", "1", "前回の書き込み " + std::to_string(i), "y", "本文です。", ".", "S"});
  }
  return text + std::string(tail);
}

class ReliabilityE2eTest : public ::testing::Test {
 protected:
  ReliabilityE2eTest() { e2e.WriteFile("TEST.LOG", KtLog()); }
  E2e e2e;
};

// --- the disk fills while a post is appended ---------------------------------

struct FullDiskCase {
  const char* name;
  std::string tail;  // how the UpText ends before the post
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public ReliabilityE2eTest,
                     public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, TheUpTextKeepsExactlyItsBytes) {
  // Room for the screen, the log and the post file, but not for the UpText
  // and the post together: the append stops part way through the post.
  const std::string before = EarlierPosts(300 * 1024, GetParam().tail);
  e2e.WriteFile("TEST.UPT", before);
  e2e.SetFileSizeLimit(static_cast<long long>(before.size()) + 100);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "w", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 27) << Utf8Text(r.screen);  // EFBIG, the limit's "disk full"
  EXPECT_THAT(r, ShowsText("書き込みますか？ [y]es / no >レスファイルに書き込めませんでした。\n"
                           "書き込みは " + e2e.dir().string() + "/temp.001 に残っています。"
                           "次に起動する前に保存して下さい。\nRuntime error 27 at "));
  EXPECT_THAT(r, Not(ShowsText("書き込みました。")));
  EXPECT_TRUE(e2e.ReadFile("TEST.UPT") == before) << "the UpText changed";
  EXPECT_EQ(e2e.ReadFile("temp.001").compare(0, kMailReplyStart.size(), kMailReplyStart), 0)
      << "the post is no longer in its work file";
  EXPECT_TRUE(r.errors.empty()) << Utf8Text(r.errors);
}

INSTANTIATE_TEST_SUITE_P(
    UpTextEndings, FullDiskTest,
    ::testing::Values(FullDiskCase{"PlainLines", ""},
                      FullDiskCase{"EndOfFileByte", "\x1a"},
                      FullDiskCase{"EndOfFileByteAndJunkAfterIt", "\x1a" "after the end\r\n"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ReliabilityE2eTest, APostThatFitsIsWrittenUnderTheSameLimit) {
  const std::string before = EarlierPosts(300 * 1024, "\x1a");
  e2e.WriteFile("TEST.UPT", before);
  e2e.SetFileSizeLimit(static_cast<long long>(before.size()) + 64 * 1024);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "w", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  const std::string after = e2e.ReadFile("TEST.UPT");
  const std::string kept = before.substr(0, before.size() - 1);
  ASSERT_GT(after.size(), kept.size());
  EXPECT_TRUE(after.compare(0, kept.size(), kept) == 0);
  EXPECT_EQ(after.compare(kept.size(), kMailReplyStart.size(), kMailReplyStart), 0)
      << "the post does not start where the byte 26 stood";
}

// --- files that go away or cannot be made -----------------------------------

TEST_F(ReliabilityE2eTest, ALogDeletedAfterItsHostRunEndsTheReaderWithError2) {
  const std::string boss = e2e.MakeEditor("boss.sh", "rm -f TEST.LOG");
  e2e.WriteFile("orben.cfg", "SET BOSS=" + boss + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "z", "r", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 2) << Utf8Text(r.screen);
  // The boss key ran on the main screen; "r" then finds no log to read.
  EXPECT_THAT(r, ShowsText("KT Main (R,S,W,#,Q) >\nRuntime error 2 at "));
  EXPECT_FALSE(e2e.Exists("TEST.LOG"));
  EXPECT_THAT(r, Not(ShowsText("おつかれさまでした。")));
}

TEST_F(ReliabilityE2eTest, CuttingIntoAMissingCutDirectoryEndsWithAnErrorAndWritesNothing) {
  e2e.WriteFile("orben.cfg", "SET CUT=nodir/" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "c", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 2) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("カットアーティクルファイル名 : nodir/TEST.0\nRuntime error 2 at "));
  EXPECT_THAT(r, Not(ShowsText("書き込みを切り出しました。")));
  EXPECT_FALSE(e2e.Exists("nodir"));
  for (const std::string& name : e2e.Files()) {
    if (name.rfind("TEST.", 0) == 0) {
      EXPECT_EQ(name, "TEST.LOG") << "a cut file was made";
    }
  }
}

// A TMP setting that names no directory (the tests run as root, where
// permission bits stop no write): the environment check falls back to the
// current directory and a post still goes through.
struct TmpCase {
  const char* name;
  std::string setting;
};

void PrintTo(const TmpCase& c, std::ostream* os) { *os << c.name; }

class UnwritableTmpTest : public ReliabilityE2eTest,
                          public ::testing::WithParamInterface<TmpCase> {};

TEST_P(UnwritableTmpTest, WorkFilesFallBackToTheCurrentDirectory) {
  e2e.WriteFile("afile", "not a directory");
  e2e.WriteFile("orben.cfg", "SET TMP=" + GetParam().setting + kCrLf + "SET ORBEN=287" + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "!", "", "k", "r", "w", "", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("テンポラリディレクトリが正しく設定されていません。\n"
                           "カレントディレクトリにレンポラリファイルを作成します。\n"));
  EXPECT_THAT(r, ShowsText("テンポラリディレクトリ‥‥‥‥‥‥‥‥‥\n"));  // shown empty
  EXPECT_THAT(r, ShowsText("書き込みました。"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT").substr(0, kMailReplyStart.size()), kMailReplyStart);
  EXPECT_TEXT_EQ(e2e.ReadFile("afile"), "not a directory");
  EXPECT_FALSE(e2e.Exists("nodir"));
}

INSTANTIATE_TEST_SUITE_P(Settings, UnwritableTmpTest,
                         ::testing::Values(TmpCase{"MissingDirectory", "nodir/"},
                                           TmpCase{"PathThroughARegularFile", "afile/"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- the console input ends at every kind of prompt -------------------------

struct PromptCase {
  const char* name;
  std::vector<std::string> answers;  // the input, which ends right at the prompt
  std::string prompt;                // the last thing shown before the error line
  std::string options = "287";       // a 42-line screen: nothing pauses for a page
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class ConsoleEndTest : public ReliabilityE2eTest,
                       public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ConsoleEndTest, EndsWithError100AtThePrompt) {
  e2e.WriteFile("orben.cfg", "SET ORBEN=" + GetParam().options + kCrLf);
  const E2eResult r = e2e.Run({"TEST.LOG"}, Script(GetParam().answers), {}, 20);

  ASSERT_NE(r.exit_code, -1) << "the program hung or was killed";
  EXPECT_EQ(r.exit_code, 100) << Utf8Text(r.screen);
  const std::string ending = GetParam().prompt + "\nRuntime error 100 at console input.\n";
  ASSERT_GE(r.screen.size(), ending.size()) << Utf8Text(r.screen);
  EXPECT_EQ(r.screen.substr(r.screen.size() - ending.size()), ending) << Utf8Text(r.screen);
  EXPECT_TRUE(r.errors.empty()) << Utf8Text(r.errors);
}

const std::string kReaderPrompt = "KT Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >";
const std::string kTitlePrompt = "     0---------1---------2---------3-v-------4---------5\n題名 :";

INSTANTIATE_TEST_SUITE_P(
    Prompts, ConsoleEndTest,
    ::testing::Values(
        PromptCase{"TitleScreen", {}, "\t\t\t★リターンキーを押して下さい。★"},
        PromptCase{"HostMenu", {""}, "Menu (K,B,I,H,M,U,G,C,E,#,Q) >"},
        PromptCase{"EnvironmentScreen", {"", "!"}, "【リターンキーを押して下さい。】"},
        PromptCase{"MainScreen", {"", "k"}, "KT Main (R,S,W,#,Q) >"},
        PromptCase{"Reader", {"", "k", "r"}, kReaderPrompt},
        // Options 256: an 11-line screen, on which the long message pauses.
        PromptCase{"PagePause", {"", "k", "r", ""}, "【続きがあります。リターンキーを押して下さい。】",
                   "256"},
        PromptCase{"ThreadList", {"", "k", "r", "i"}, "[0]:END>"},
        PromptCase{"CutEnter", {"", "k", "r", "c"}, "【リターンキーを押して下さい】"},
        PromptCase{"WriteIt", {"", "k", "r", "w"}, "書き込みますか？ [y]es / no >"},
        PromptCase{"MovedPostBoard", {"", "k", "r", "o"}, "[100]:メイン>"},
        PromptCase{"MovedPostKeyword", {"", "k", "r", "o", "1"}, "        0---------1-----6\nKeyWord :"},
        PromptCase{"ReadPointerList", {"", "k", "s"}, "[0]:自由設定 >"},
        PromptCase{"ReadPointerFreeEntry", {"", "k", "s", "0"}, "例:95/04/29 12:34:56\n  >"},
        PromptCase{"BoardSelection", {"", "k", "w"}, "[100]:メイン>"},
        PromptCase{"Recipient", {"", "k", "w", "0"}, "メール宛のID   [RET]:END>"},
        PromptCase{"NewPostTitle", {"", "k", "w", "1"}, kTitlePrompt},
        PromptCase{"TitleConfirmation", {"", "k", "w", "1", "題名"}, "題名 でＯＫ？ [y]/n >"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// --- what the editor leaves in the post file -----------------------------------

struct EditorCase {
  const char* name;
  std::string post_file;  // what the editor leaves in temp.001
  std::string appended;   // what the UpText gains
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorResultTest : public ReliabilityE2eTest,
                         public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorResultTest, TheUpTextGetsTheLinesSplitAt255Bytes) {
  const std::string before = Lines({"ew", "1", "前回の書き込み", "y", ".", "S"});
  e2e.WriteFile("TEST.UPT", before);
  const std::string editor = e2e.MakeReplacingEditor("editor.sh", GetParam().post_file);
  e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + kCrLf + "SET ORBEN=287" + kCrLf);
  // The post file is shown for confirmation in pages of 36 lines (the first
  // one a line shorter); every page pause takes an Enter.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = GetParam().appended.find(kCrLf, at)) != std::string::npos; at += 2) {
    ++lines;
  }
  const std::string pauses(lines / 36, '\n');
  const E2eResult r = e2e.Run(
      {"TEST.LOG"}, Script({"", "k", "r", "w"}) + pauses + Script({"", "q", "q", "q"}));

  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen.substr(0, 4000));
  EXPECT_THAT(r, ShowsText("書き込みました。"));
  EXPECT_THAT(r, ShowsText("書き込み数‥‥‥‥‥‥‥‥‥  1個です。\n"));
  EXPECT_TRUE(e2e.ReadFile("TEST.UPT") == before + GetParam().appended) << "the UpText differs";
}

const std::string kMiB(1 << 20, 'x');

// kMiB as lines of 255 bytes and what is left, each ended by CR LF.
std::string MiBInLines() {
  std::string out;
  for (std::size_t at = 0; at < kMiB.size(); at += 255) out += kMiB.substr(at, 255) + kCrLf;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    PostFiles, EditorResultTest,
    ::testing::Values(
        EditorCase{"OneMiBLine", "er\r\n" + kMiB + "\r\n.\r\n", "er\r\n" + MiBInLines() + ".\r\n"},
        EditorCase{"OneMiBWithoutLineEnd", kMiB, MiBInLines()},
        EditorCase{"EmptyFile", "", ""}),
    [](const auto& instance) { return std::string(instance.param.name); });

// --- hostile logs through the whole program ----------------------------------

std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  for (std::size_t i = 40; i < out.size(); i += 1 + random() % 80) out[i] = '\r';
  return out;
}

struct HostileLogCase {
  const char* name;
  std::string log;
};

void PrintTo(const HostileLogCase& c, std::ostream* os) { *os << c.name; }

class HostileLogE2eTest : public ::testing::TestWithParam<HostileLogCase> {};

// Every host kind reads the log, the reader shows its first article, and the
// program ends normally: a "q" at a page pause only turns the page.
TEST_P(HostileLogE2eTest, EveryHostKindReadsItAndTheProgramEndsNormally) {
  for (const HostKind& kind : HostKinds()) {
    const std::string letter(1, kind.letter);
    SCOPED_TRACE(letter);
    E2e e2e;
    e2e.WriteFile("TEST.LOG", GetParam().log);
    std::string input = Script({"", letter, "r"});
    for (int i = 0; i < 200; ++i) input += "q\n";
    const E2eResult r = e2e.Run({"TEST.LOG"}, input, {}, 60);

    ASSERT_NE(r.exit_code, -1) << "the program hung or was killed";
    EXPECT_EQ(r.exit_code, 0)
        << Utf8Text(r.screen.substr(r.screen.size() > 2000 ? r.screen.size() - 2000 : 0));
    EXPECT_THAT(r, ShowsText("おつかれさまでした。"));
    EXPECT_TRUE(r.errors.empty()) << Utf8Text(r.errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, HostileLogE2eTest,
                         ::testing::Values(HostileLogCase{"BinaryNoise", Noise(100000, 7)},
                                           HostileLogCase{"NulBytes", std::string(50000, '\0')}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
