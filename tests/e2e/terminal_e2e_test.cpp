// A whole session in a Linux terminal, through the built orben: the console
// follows the locale, the editor and the viewer get UTF-8 copies and what the
// editor leaves comes back as CP932 lines of at most 255 bytes, "#" replaces
// the UpText only when it was changed, logs with LF line ends read like their
// CR LF twins, the log argument is a path only with a "/", and orben.cfg may
// be UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/help.h"
#include "platform/bytes.h"
#include "platform/utf8_console.h"
#include "support/e2e.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

std::string Replaced(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The last `size` bytes of `text` (all of it when it is shorter), to hold
// against how a text must end.
std::string_view Tail(std::string_view text, std::size_t size) {
  return text.substr(text.size() > size ? text.size() - size : 0);
}

// What the user's programs see of a CP932 file with CR LF line ends.
std::string UserView(std::string_view cp932) { return Replaced(ToUtf8(cp932), "\r\n", "\n"); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Twin codes: 0xEEEF (NEC-selected IBM extension) and 0xFA40 (IBM extension)
// are both U+2170 in UTF-8, and U+2170 goes back as 0xFA40.
const std::string kTwins = "ローマ数字\xEE\xEF" "と\xFA\x40" "です。";

// A KTBBS log of one message that holds twin codes.
const std::string kKtLog = Lines({
    "日付が 96/12/20 00:00:00 以降の未読を読みます。",
    "   1  CHAT     雑談ボード                        未読なし",
    "Message  #1001 is from: USR00012 みずき",
    "Time: 96/12/21 21:30:05 Sec     1: 雑談ボード",
    "Subj: 数字の話",
    kTwins,
    "①と㈱も。",
    "[RET]:next",
    "NO CARRIER",
});

const std::vector<std::string> kUtf8Console = {"ORBEN_CONSOLE=UTF-8"};

// Title screen, KT host run, read the message, answer it, write it, back.
const std::string kAnswerScript = "\nk\nr\nw\n\nq\nq\nq\n";

class TerminalE2eTest : public ::testing::Test {
 protected:
  TerminalE2eTest() { e2e.WriteFile("TEST.LOG", kKtLog); }

  // orben.cfg with the stand-in editor (a shell script body) and 31 extra
  // lines, so that no post shown for confirmation pauses for a page.
  void UseEditor(std::string_view body, const std::string& more = "") {
    e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeEditor("editor.sh", body) +
                                   "\r\nSET ORBEN=287\r\nSET TMP=tmp/\r\n" + more);
  }

  E2eResult Run(const std::string& script, const std::vector<std::string>& env) {
    E2eResult r = e2e.Run({"TEST.LOG"}, script, env);
    EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
    return r;
  }

  E2e e2e;
  std::string tmp = e2e.MakeDir("tmp");
};

// One answer, written with every kind of editor: on the byte console and on
// the UTF-8 one, saving CR LF or LF, in UTF-8 or set to Shift-JIS. The UpText
// is the same bytes every time, and the twin codes of the quoted lines stay.
TEST_F(TerminalE2eTest, EveryEditorWritesTheSameUpText) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::string added;       // the bytes the editor adds
    std::string_view shell;  // the editor's work on "$1" (after seen.txt is kept)
  } cases[] = {
      {"bytes, CR LF", {}, "了解です。?\r\n", R"(cat added >> "$1")"},
      {"bytes, an editor that saves LF", {}, "了解です。?\n",
       R"(tr -d '\r' < "$1" > lf && cat lf added > "$1")"},
      {"UTF-8 console", kUtf8Console, Utf8(u8"了解です。\U0001F600\n"), R"(cat added >> "$1")"},
      {"UTF-8 from the locale", {"LANG=C.UTF-8"}, Utf8(u8"了解です。\U0001F600\n"),
       R"(cat added >> "$1")"},
      {"UTF-8 saved with CR LF", kUtf8Console, Utf8(u8"了解です。\U0001F600\r\n"),
       R"(sed 's/$/\r/' "$1" > crlf && cat crlf added > "$1")"},
      {"an editor set to Shift-JIS", kUtf8Console, "了解です。?\n", R"(cat added >> "$1")"},
  };
  std::string reference_uptext;
  std::string reference_seen;
  for (const Case& c : cases) {
    E2e run;
    run.WriteFile("TEST.LOG", kKtLog);
    run.MakeDir("tmp");
    run.WriteFile("added", c.added);
    run.WriteFile("orben.cfg", "SET EDIT=" +
                                   run.MakeEditor("editor.sh", "cp \"$1\" seen\n" + std::string(c.shell)) +
                                   "\r\nSET ORBEN=287\r\nSET TMP=tmp/\r\n");
    E2eResult r = run.Run({"TEST.LOG"}, kAnswerScript, c.env);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    const std::string uptext = run.ReadFile("TEST.UPT");
    const std::string seen = run.ReadFile("seen");
    const bool utf8 = !c.env.empty();
    if (reference_uptext.empty()) {
      reference_uptext = uptext;
      reference_seen = seen;
      EXPECT_THAT(AsText(uptext), ShowsText(">" + kTwins + "\r\n>①と㈱も。\r\n"));
      const std::string end = "\r\nS\r\n了解です。?\r\n";
      EXPECT_TEXT_EQ(Tail(uptext, end.size()), end);
      continue;
    }
    EXPECT_TEXT_EQ(uptext, reference_uptext) << c.what;
    EXPECT_TEXT_EQ(seen, utf8 ? UserView(reference_seen) : reference_seen) << c.what;
    EXPECT_THAT(r, ShowsTextIf(utf8, Utf8(u8"了解です。"))) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(run.dir() / "tmp")) << c.what;
  }
}

// A line longer than 255 bytes is split at a character boundary, whichever
// console the editor ran on; nothing typed is lost.
TEST_F(TerminalE2eTest, LongLinesAreSplitBetweenCharacters) {
  const std::string a254(254, 'a');
  struct Case {
    std::vector<std::string> env;
    std::string added;
  } cases[] = {
      {{}, a254 + "あいう" + std::string(300, 'b')},
      {kUtf8Console, a254 + Utf8(u8"あいう") + std::string(300, 'b') + "\n"},
  };
  for (const Case& c : cases) {
    E2e run;
    run.WriteFile("TEST.LOG", kKtLog);
    run.WriteFile("added", c.added);
    run.WriteFile("orben.cfg", "SET EDIT=" + run.MakeEditor("editor.sh", R"(cat added >> "$1")") +
                                   "\r\nSET ORBEN=287\r\n");
    E2eResult r = run.Run({"TEST.LOG"}, kAnswerScript, c.env);
    EXPECT_EQ(r.exit_code, 0);
    const std::string tail = a254 + "\r\n" + "あいう" + std::string(249, 'b') + "\r\n" +
                             std::string(51, 'b') + "\r\n";
    const std::string end = "\r\nS\r\n" + tail;
    EXPECT_TEXT_EQ(Tail(run.ReadFile("TEST.UPT"), end.size()), end) << c.env.size();
  }
}

ino_t Inode(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

// "#" on the UTF-8 console: the editor gets a UTF-8 copy in TMP; the UpText
// is replaced only when the user changed it and the editor succeeded, and
// the lines not changed keep their bytes.
TEST_F(TerminalE2eTest, HashEditsAUtf8CopyOfTheUpText) {
  const std::string before = Lines({"ew", "1", kTwins, "本文", ".", "S"});
  const std::string after = Lines({"ew", "1", kTwins, "本文を直した", ".", "S"});
  const std::string fix = Utf8(u8"sed 's/^本文$/本文を直した/' \"$1\" > fixed && cat fixed > \"$1\"");
  struct Case {
    const char* what;
    std::string edit;  // the editor's work; empty: no editor found
    bool changed;
  } cases[] = {
      {"changed", fix, true},
      {"changed, then the editor failed", fix + "\nexit 1", false},
      {"the copy deleted", R"(rm "$1")", false},
      {"nothing changed", "true", false},
      {"no editor", "", false},
  };
  for (const Case& c : cases) {
    E2e run;
    run.WriteFile("TEST.LOG", kKtLog);
    run.WriteFile("TEST.UPT", before);
    const std::string tmp_dir = run.MakeDir("tmp");
    const std::string edit =
        c.edit.empty() ? "/no/such/editor"
                       : run.MakeEditor("editor.sh", "echo \"$1\" > name\ncp \"$1\" seen\n" + c.edit);
    run.WriteFile("orben.cfg", "SET EDIT=" + edit + "\r\nSET TMP=tmp/\r\n");
    const ino_t inode = Inode(run.dir() / "TEST.UPT");
    E2eResult r = run.Run({"TEST.LOG"}, "\n#\nq\n", kUtf8Console);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_TEXT_EQ(run.ReadFile("TEST.UPT"), c.changed ? after : before) << c.what;
    EXPECT_EQ(Inode(run.dir() / "TEST.UPT") != inode, c.changed) << c.what;
    if (!c.edit.empty()) {
      EXPECT_TEXT_EQ(run.ReadFile("seen"), UserView(before)) << c.what;
      EXPECT_TRUE(run.ReadFile("name").starts_with("tmp/orben-")) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp_dir)) << c.what;
  }
}

// The viewer reads a UTF-8 copy; temp.002 stays CP932 while it runs.
TEST_F(TerminalE2eTest, TheViewerGetsAUtf8Copy) {
  e2e.WriteFile("orben.cfg", "SET VIEW=" +
                                 e2e.MakeEditor("viewer.sh", "cp \"$1\" viewed\ncp tmp/temp.002 during") +
                                 "\r\nSET TMP=tmp/\r\n");
  Run("\nk\nr\nq\nq\nq\n", kUtf8Console);
  const std::string article = e2e.ReadFile("during");
  EXPECT_THAT(AsText(article), ShowsText(kTwins + "\r\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("viewed"), UserView(article));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// The console's character set follows ORBEN_CONSOLE, else the locale; the
// program's own texts go through it, and a run-time error after a prompt
// starts on a line of its own.
TEST_F(TerminalE2eTest, TheConsoleFollowsTheLocale) {
  struct Case {
    std::vector<std::string> env;
    bool utf8;
  } cases[] = {
      {{}, false},
      {{"LANG=C.UTF-8"}, true},
      {{"LC_CTYPE=C.UTF-8", "LANG=C"}, true},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, false},
      {{"ORBEN_CONSOLE=sjis", "LANG=C.UTF-8"}, false},
      {{"ORBEN_CONSOLE=utf8"}, true},
  };
  for (const Case& c : cases) {
    const std::string what = c.env.empty() ? "none" : c.env[0];
    E2eResult help = e2e.Run({"--help"}, "", c.env);
    EXPECT_TEXT_EQ(help.screen, c.utf8 ? ToUtf8(HelpText()) : HelpText()) << what;
    E2eResult ended = e2e.Run({"TEST.LOG"}, "\n", c.env);
    const std::string menu_end = "Menu (K,B,I,H,M,U,G,C,E,#,Q) >\nRuntime error 100 at console input.\n";
    const std::string shown_end = c.utf8 ? ToUtf8(menu_end) : menu_end;
    EXPECT_TEXT_EQ(Tail(ended.screen, shown_end.size()), shown_end) << what;
    EXPECT_THAT(ended, ShowsText(c.utf8 ? Utf8(u8"★メニュー★") : "★メニュー★")) << what;
    EXPECT_EQ(ended.exit_code, 100) << what;
  }
}

// A log converted to LF line ends gives the same articles, the same article
// display, the same cut files and the same quoted lines as its CR LF twin.
TEST_F(TerminalE2eTest, LogsWithLineFeedsReadLikeTheirTwins) {
  for (const SampleLog& sample : SampleLogs()) {
    const std::string script =
        std::string("\n") + bytes::LowerAscii(sample.letter) + "\nr\nc\n\n\n\nc\n\n\nq\nq\nq\n";
    SCOPED_TRACE(sample.name);
    std::string screens[2], cuts[2][2];
    for (int lf = 0; lf < 2; ++lf) {
      E2e run;
      run.CopyFile(sample.Path(), "CRLF.LOG");
      std::string log = run.ReadFile("CRLF.LOG");
      ASSERT_THAT(AsText(log), ShowsText("\r\n"));
      run.WriteFile("A.LOG", lf ? Replaced(log, "\r\n", "\n") : log);
      run.WriteFile("orben.cfg", "SET ORBEN=287\r\n");
      E2eResult r = run.Run({"A.LOG"}, script);
      screens[lf] = Replaced(r.screen, run.dir().string(), "@");
      cuts[lf][0] = run.ReadFile("A.0");
      cuts[lf][1] = run.ReadFile("A.1");
    }
    EXPECT_TEXT_EQ(screens[1], screens[0]);
    EXPECT_TEXT_EQ(cuts[1][0], cuts[0][0]);
    EXPECT_TEXT_EQ(cuts[1][1], cuts[0][1]);
    EXPECT_FALSE(cuts[0][0].empty());
    EXPECT_THAT(AsText(screens[0]), ShowsText("書き込み数"));
  }
}

// The log argument is a path with a directory when it holds a "/", however
// long it is, and is opened as given (no "." added).
TEST_F(TerminalE2eTest, TheLogArgumentIsAPathOnlyWithASlash) {
  const std::string full_path_line =
      "ログファイルはフルパスで指定されたので、変数 LOG の内容を無視します。\n";
  struct Case {
    const char* argument;
    const char* log_path;
    const char* uptext_path;
    bool full_path;
  } cases[] = {
      {"session-19961224.log", "logs/session-19961224.log", "logs/session-19961224.UPT", false},
      {"hobbylogfile", "logs/hobbylogfile", "logs/hobbylogfile.UPT", false},
      {"./a.log", "./a.log", "logs/a.UPT", true},
  };
  for (const Case& c : cases) {
    E2e run;
    run.WriteFile("orben.cfg", "SET LOG=logs/\r\n");
    for (const char* name : {"logs/session-19961224.log", "logs/hobbylogfile", "a.log"}) {
      run.WriteFile(name, kKtLog);
    }
    E2eResult r = run.Run({c.argument}, "\nq\n");
    EXPECT_EQ(r.exit_code, 0) << c.argument;
    EXPECT_THAT(r, ShowsText(std::string("ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥") + c.log_path + "\n" +
                             "レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + c.uptext_path + "\n"))
        << c.argument;
    EXPECT_THAT(r, ShowsTextIf(c.full_path, full_path_line)) << c.argument;
  }
}

// The sample orben.cfg is UTF-8 with LF line ends, as a Linux editor saves
// it: its handle and header are used in CP932.
TEST_F(TerminalE2eTest, AUtf8SettingsFileGivesCp932Texts) {
  e2e.CopyFile(E2e::SourcePath("examples/orben.cfg"), "orben.cfg");
  E2eResult r = Run("\n!\n\nq\n", {});
  EXPECT_THAT(r, ShowsText("ハンドルネーム‥‥‥‥‥‥‥‥‥‥‥‥‥ななしのごんべ\n"));
  EXPECT_THAT(r, ShowsText("ヘッダ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥【『 $t 』by $h さんに対して】\n"));
}

}  // namespace
