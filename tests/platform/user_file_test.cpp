#include "platform/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/locked_append.h"
#include "platform/runtime_error.h"
#include "platform/utf8_console.h"
#include "support/test_session.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

// Bytes that must come through a round trip untouched although their UTF-8
// form names them otherwise: the NEC-selected twin 0xEEEF and the IBM code
// 0xFA40 are both U+2170 (which goes back as 0xFA40), half a character at
// the end of a line, and bytes that are no CP932 at all.
const std::string kNecTwin = "\xEE\xEF";
const std::string kIbmTwin = "\xFA\x40";
// Plain literals here hold CP932, where this character takes two bytes, so the first one alone is
// a lead byte without its trail byte.
const std::string kHalf = std::string("本").substr(0, 1);
// The literals of the third line are split because a hex escape takes in every hex digit after it:
// \x80B would be read as one escape.
const std::string kTricky = "数字" + kNecTwin + "と" + kIbmTwin + "\r\n" +  //
                            "半分" + kHalf + "\r\n" +                       //
                            "A\x80" "B\xA0" "C\xFD\r\n" +                  //
                            "①Ⅱ㈱～－\r\n";

TEST(UserFileTest, TheCopyIsUtf8WithLineFeeds) {
  struct Case {
    std::string cp932;
    std::string utf8;
    const char* what;
  } cases[] = {
      {"", "", "empty"},
      {"日本\r\n語\r\n", Utf8(u8"日本\n語\n"), "CR LF"},
      {"a\rb\nc\r\n\r\n", "a\nb\nc\n\n", "CR, LF and an empty line"},
      {"last", "last\n", "a last line without a line end"},
      {kNecTwin + kIbmTwin + "\r\n", Utf8(u8"\u2170\u2170\n"), "twin codes"},
      {"x" + kHalf + "\r\nA\x80\r\n", Utf8(u8"x\uFFFD\nA\uFFFD\n"), "bytes that are not CP932"},
  };
  // A lead byte before CR LF becomes one U+FFFD and does not swallow the CR, so the line still
  // ends there.
  for (const Case& c : cases) EXPECT_EQ(UserCopyText(c.cp932), c.utf8) << c.what;
}

TEST(UserFileTest, ARoundTripKeepsTheBytesOfEveryLineNotChanged) {
  const std::string copy = UserCopyText(kTricky);
  struct Case {
    std::string left;  // what the editor leaves in the copy
    std::string back;  // what comes back
    const char* what;
  } cases[] = {
      {copy, kTricky, "nothing changed"},
      {Utf8(u8"新しい行\n") + copy, "新しい行\r\n" + kTricky, "a line added before"},
      {copy + Utf8(u8"了解です。"), kTricky + "了解です。\r\n", "a last line without line end"},
      {copy.substr(copy.find('\n') + 1), kTricky.substr(kTricky.find('\n') + 1),
       "the first line deleted"},
      {copy.substr(0, copy.find('\n') + 1) + Utf8(u8"間に\r\n") + copy.substr(copy.find('\n') + 1),
       kTricky.substr(0, kTricky.find('\n') + 1) + "間に\r\n" + kTricky.substr(kTricky.find('\n') + 1),
       "a line inserted, ended by CR LF"},
      {Utf8(u8"数字\u2170と\u2170!\n"), "数字" + kIbmTwin + "と" + kIbmTwin + "!\r\n",
       "a changed line is converted"},
      {Utf8(u8"絵文字\U0001F600€\rおわり\r"), "絵文字??\r\nおわり\r\n",
       "characters without a CP932 form, lines ended by CR"},
  };
  for (const Case& c : cases) EXPECT_EQ(TakeBackText(Charset::kUtf8, kTricky, c.left), c.back) << c.what;
}

TEST(UserFileTest, LineEndsOfLinesNotChangedAreKept) {
  const std::string original = "cr\rlf\ncrlf\r\nlast";
  const std::string copy = UserCopyText(original);
  EXPECT_EQ(TakeBackText(Charset::kUtf8, original, copy), original);
  EXPECT_EQ(TakeBackText(Charset::kUtf8, original, copy + "more\n"), "cr\rlf\ncrlf\r\nlast\r\nmore\r\n");
  EXPECT_EQ(TakeBackText(Charset::kUtf8, original, ""), "");
}

// An editor set to Shift-JIS leaves the copy's UTF-8 bytes of the lines it
// did not touch and writes its own lines in CP932; one that also read the
// copy as UTF-8 writes every line in CP932.
TEST(UserFileTest, AResultThatIsNotUtf8IsTakenAsCp932) {
  const std::string copy = UserCopyText(kTricky);
  EXPECT_EQ(TakeBackText(Charset::kUtf8, kTricky, copy + "追加\n"), kTricky + "追加\r\n");
  EXPECT_EQ(TakeBackText(Charset::kUtf8, kTricky, "追加\n" + kTricky), "追加\r\n" + kTricky);
  EXPECT_EQ(TakeBackText(Charset::kUtf8, "a\r\n", "a\n\x81\n"), "a\r\n\x81\r\n");
}

TEST(UserFileTest, PostFileLinesAreSplitAtCharacterBoundaries) {
  const std::string a255(255, 'a');
  const std::string a254(254, 'a');
  const std::string a253(253, 'a');
  struct Case {
    std::string text;
    std::string settled;
    const char* what;
  } cases[] = {
      {"", "", "empty"},
      {"one\ntwo\rthree\r\n\r\nfour", "one\r\ntwo\r\nthree\r\n\r\nfour\r\n", "line ends"},
      {a255 + "\n", a255 + "\r\n", "exactly 255 bytes"},
      {a255 + "b\r\n", a255 + "\r\nb\r\n", "256 bytes"},
      {a253 + "あ\r\n", a253 + "あ\r\n", "a double-byte character ending at byte 255"},
      {a254 + "あい\r\n", a254 + "\r\nあい\r\n", "a double-byte character across byte 255"},
      {a254 + "\xA5" "x", a254 + "\xA5\r\nx\r\n", "a half-width katakana is one byte"},
      {a254 + kHalf, a254 + kHalf + "\r\n", "a lead byte alone at byte 255"},
      {std::string(600, 'z'),
       std::string(255, 'z') + "\r\n" + std::string(255, 'z') + "\r\n" + std::string(90, 'z') +
           "\r\n",
       "a long line becomes several"},
  };
  // The limit is 255 bytes a line without its line end. After 254 bytes of "a", a double-byte
  // character would take bytes 255 and 256, so the line breaks before it and stays one byte short.
  // A lead byte with nothing after it counts as a single byte and still fits. The 600 bytes of "z"
  // become 255, 255 and 90.
  for (const Case& c : cases) EXPECT_EQ(PostFileText(c.text), c.settled) << c.what;
}

TEST(UserFileTest, FilesWrittenInUtf8AreToldFromCp932) {
  // True needs both valid UTF-8 and at least one character beyond ASCII, so plain ASCII gives
  // false. In the cut case "SET USER=" is 9 bytes, and the tenth is only the first of the three
  // bytes of the next character.
  struct Case {
    std::string bytes;
    bool utf8;
    const char* what;
  } cases[] = {
      {Utf8(u8"SET USER=やまだ\n"), true, "UTF-8 Japanese"},
      {"SET USER=やまだ\r\n", false, "CP932 Japanese"},
      {"SET TMP=/tmp/\r\n", false, "ASCII alone"},
      {Utf8(u8"SET USER=やまだ\n") + "\xFF", false, "a byte that is no UTF-8"},
      {Utf8(u8"SET USER=や").substr(0, 10), false, "a character cut at the end"},
      {Utf8(u8"SET USER=やまだ\n") + "\x1a\xFF", true, "bytes after a byte 26 do not count"},
      {"\xC0\xAF", false, "an overlong form"},
      {"\xED\xA0\x80", false, "a surrogate"},
      {"\xF4\x90\x80\x80", false, "past U+10FFFF"},
  };
  TestSession t;
  for (const Case& c : cases) {
    t.WriteFile("orben.cfg", c.bytes);
    EXPECT_EQ(WrittenInUtf8("orben.cfg"), c.utf8) << c.what;
  }
  // A file that cannot be read is an error, not an answer of false.
  EXPECT_THROW(WrittenInUtf8("missing.cfg"), RuntimeError);
}

// --- the hand-over, with a stand-in for the user's program ---------------------

struct Seen {
  std::string file;   // the name handed over
  std::string bytes;  // what it held
};

// A stand-in program that records what it was given, leaves `left` in it
// (unless empty) and reports `end`.
StartUserProgram Program(TestSession& t, std::vector<Seen>& seen, std::string left = {},
                         ProgramEnd end = ProgramEnd::kSucceeded) {
  // The session and the list are held by reference, so both must outlive the returned callback;
  // the text and the end are copied into it.
  return [&t, &seen, left, end](const std::string& file) {
    // The file is read before it is written, otherwise the record would show the program's own
    // text instead of what was handed over.
    seen.push_back({file, t.ReadFile(file)});
    if (!left.empty()) t.WriteFile(file, left);
    return end;
  };
}

// Tells a replaced file from one written in place: writing in place keeps the inode number, while
// a new file renamed over the old one brings its own.
ino_t Inode(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

TEST(UserFileTest, ThePostFileGoesThroughAUtf8CopyThatIsRemovedAgain) {
  TestSession t;
  std::filesystem::create_directories(t.dir() / "tmp");
  t.WriteFile("tmp/temp.001", kTricky);
  std::vector<Seen> seen;
  EditPostFile(Charset::kUtf8, "tmp/temp.001", "tmp/",
               Program(t, seen, UserCopyText(kTricky) + Utf8(u8"書きました\n")));
  ASSERT_EQ(seen.size(), 1u);
  // The third argument is put before the copy's name as it stands, so "tmp/" carries its own slash
  // and an empty string puts the copy in the working directory.
  EXPECT_TRUE(seen[0].file.starts_with("tmp/orben-")) << seen[0].file;
  EXPECT_EQ(seen[0].bytes, UserCopyText(kTricky));
  EXPECT_FALSE(std::filesystem::exists(t.dir() / seen[0].file));
  // The old lines come back with their exact bytes, broken ones included, and only the added line
  // is converted and given CR LF.
  EXPECT_EQ(t.ReadFile("tmp/temp.001"), kTricky + "書きました\r\n");
}

TEST(UserFileTest, ThePostFileIsSettledAfterEveryEditor) {
  const std::string joined = "head\r\n>quote\r\n";
  const std::string long_line(300, 'x');
  struct Case {
    Charset charset;
    std::string left;  // empty: the editor leaves the file as it was
    bool delete_it;
    std::string post;
    const char* what;
  } cases[] = {
      {Charset::kBytes, "head\n>quote\nmine\n", false, "head\r\n>quote\r\nmine\r\n",
       "bytes: LF line ends"},
      {Charset::kBytes, long_line, false,
       long_line.substr(0, 255) + "\r\n" + long_line.substr(255) + "\r\n", "bytes: a long line"},
      {Charset::kBytes, "", true, joined, "bytes: the editor deletes the post file"},
      {Charset::kUtf8, "", true, joined, "UTF-8: the editor deletes the copy"},
      {Charset::kUtf8, "", false, joined, "UTF-8: nothing changed"},
      {Charset::kUtf8, "head\n>quote\n" + long_line + "\n", false,
       joined + long_line.substr(0, 255) + "\r\n" + long_line.substr(255) + "\r\n",
       "UTF-8: a long line"},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.WriteFile("temp.001", joined);
    // With kBytes the callback is handed the post file itself, with kUtf8 the copy. Deleting
    // either must still leave the post as it was before the editor ran, so the text cannot be read
    // back from disk alone.
    EditPostFile(c.charset, "temp.001", "", [&](const std::string& file) {
      if (c.delete_it) std::filesystem::remove(t.dir() / file);
      if (!c.left.empty()) t.WriteFile(file, c.left);
      return ProgramEnd::kSucceeded;
    });
    EXPECT_EQ(t.ReadFile("temp.001"), c.post) << c.what;
    // Only temp.001 may remain: neither the copy nor a helper file is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.dir()), {}), 1) << c.what;
  }
}

const Charset kBothConsoles[] = {Charset::kUtf8, Charset::kBytes};

const char* ConsoleName(Charset charset) { return charset == Charset::kUtf8 ? "UTF-8" : "bytes"; }

// The lines an editor adds, in the console's character set.
std::string Typed(Charset charset, std::string_view cp932) {
  return charset == Charset::kUtf8 ? ToUtf8(cp932) : std::string(cp932);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UserFileTest, AKeptFileIsReplacedOnlyWhenTheEditorSucceededAndChangedIt) {
  for (Charset charset : kBothConsoles) {
    const std::string copy = HandedText(charset, kTricky);
    const std::string changed = copy + Typed(charset, "追記\n");
    struct Case {
      ProgramEnd end;
      std::string left;  // empty: the copy stays as it was handed over
      bool delete_copy;
      bool replaced;
      const char* what;
    } cases[] = {
        {ProgramEnd::kSucceeded, changed, false, true, "changed"},
        {ProgramEnd::kSucceeded, "", false, false, "not changed"},
        {ProgramEnd::kSucceeded, copy.substr(0, copy.size() - 1), false, false,
         "only the last line end cut: the same bytes come back"},
        {ProgramEnd::kFailed, changed, false, false, "the editor failed"},
        {ProgramEnd::kNotStarted, "", false, false, "the editor could not start"},
        {ProgramEnd::kSucceeded, "", true, false, "the editor deleted the copy"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ConsoleName(charset)) + ": " + c.what);
      TestSession t;
      std::filesystem::create_directories(t.dir() / "up");
      std::filesystem::create_directories(t.dir() / "tmp");
      t.WriteFile("up/TEST.UPT", kTricky);
      ::chmod("up/TEST.UPT", 0640);
      const ino_t before = Inode(t.dir() / "up/TEST.UPT");
      std::vector<Seen> seen;
      KeptFileEdit edit = EditKeptFile(charset, "up/TEST.UPT", "tmp/", [&](const std::string& file) {
        seen.push_back({file, t.ReadFile(file)});
        if (c.delete_copy) std::filesystem::remove(t.dir() / file);
        if (!c.left.empty()) t.WriteFile(file, c.left);
        return c.end;
      });
      EXPECT_EQ(edit.outcome, c.replaced ? KeptFileEdit::kReplaced : KeptFileEdit::kUnchanged);
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_TRUE(seen[0].file.starts_with("tmp/orben-")) << seen[0].file;
      EXPECT_TEXT_EQ(seen[0].bytes, copy);
      EXPECT_TRUE(std::filesystem::is_empty(t.dir() / "tmp"));
      EXPECT_TEXT_EQ(t.ReadFile("up/TEST.UPT"), c.replaced ? kTricky + "追記\r\n" : kTricky);
      EXPECT_EQ(Inode(t.dir() / "up/TEST.UPT") != before, c.replaced);
      EXPECT_EQ(std::filesystem::status(t.dir() / "up/TEST.UPT").permissions(),
                std::filesystem::perms(0640));
      EXPECT_EQ(FolderNames(t.dir() / "up"), std::vector<std::string>{"TEST.UPT"});
    }
  }
}

// Another run may append a post to the UpText while the editor runs; a file
// changed in any other way is left alone and the edit is kept beside it.
TEST(UserFileTest, WhatWasAppendedWhileTheEditorRanIsKept) {
  struct Case {
    std::string meanwhile;  // the UpText while the editor runs
    std::string after;
    KeptFileEdit::Outcome outcome;
    const char* what;
  } cases[] = {
      {"old\r\nappended\r\n", "new\r\nappended\r\n", KeptFileEdit::kReplaced, "appended"},
      {"other\r\n", "other\r\n", KeptFileEdit::kKeptAside, "replaced by another program"},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.WriteFile("TEST.UPT", "old\r\n");
    KeptFileEdit edit = EditKeptFile(Charset::kUtf8, "TEST.UPT", "", [&](const std::string& file) {
      t.WriteFile("TEST.UPT", c.meanwhile);
      t.WriteFile(file, "new\n");
      return ProgramEnd::kSucceeded;
    });
    EXPECT_EQ(edit.outcome, c.outcome) << c.what;
    EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), c.after) << c.what;
    if (c.outcome == KeptFileEdit::kKeptAside) {
      const std::string folder = t.dir().string() + "/";
      EXPECT_TRUE(edit.aside.starts_with(folder + "TEST.UPT.")) << edit.aside;
      EXPECT_TEXT_EQ(t.ReadFile(edit.aside.substr(folder.size())), "new\r\n") << c.what;
      EXPECT_EQ(edit.error, 0);
    }
  }
}

// A process that holds the UpText's lock as another run's append does, and
// writes `text` at its end after `delay_ms`, then lets go.
pid_t HoldTheLockAndAppend(const std::string& path, std::string text, int delay_ms) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t holder = ::fork();
  if (holder == 0) {
    LockedFile lock;
    if (!lock.Open(path, "locking " + path).ok()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
    struct stat info {};
    ::fstat(lock.fd.get(), &info);
    (void)!::pwrite(lock.fd.get(), text.data(), text.size(), info.st_size);
    ::_exit(0);
  }
  char byte;
  if (holder < 0 || ::read(ready[0], &byte, 1) != 1) holder = -1;
  ::close(ready[0]);
  ::close(ready[1]);
  return holder;
}

int Waited(pid_t pid) {
  int status = -1;
  ::waitpid(pid, &status, 0);
  return status;
}

// The UpText is read and replaced under the lock every append takes: a post
// being written when "#" starts is in the copy whole, and one written while
// the editor runs stays after the edited text.
TEST(UserFileTest, TheKeptFileIsReadAndReplacedUnderTheAppendLock) {
  for (Charset charset : kBothConsoles) {
    SCOPED_TRACE(ConsoleName(charset));
    TestSession t;
    t.WriteFile("TEST.UPT", "old\r\nfirst half ");
    pid_t before = HoldTheLockAndAppend("TEST.UPT", "second half\r\n", 300);
    ASSERT_GT(before, 0);
    pid_t meanwhile = -1;
    std::string handed;
    KeptFileEdit edit = EditKeptFile(charset, "TEST.UPT", "", [&](const std::string& file) {
      handed = t.ReadFile(file);
      meanwhile = HoldTheLockAndAppend("TEST.UPT", "posted\r\n", 300);
      t.WriteFile(file, "new\n" + handed);
      return ProgramEnd::kSucceeded;
    });
    EXPECT_EQ(Waited(before), 0);
    ASSERT_GT(meanwhile, 0);
    EXPECT_EQ(Waited(meanwhile), 0);
    EXPECT_TEXT_EQ(handed, HandedText(charset, "old\r\nfirst half second half\r\n"));
    EXPECT_EQ(edit.outcome, KeptFileEdit::kReplaced);
    EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), "new\r\nold\r\nfirst half second half\r\nposted\r\n");
  }
}

TEST(UserFileTest, AMissingKeptFileIsHandedOverEmptyAndMadeOnlyWhenWritten) {
  for (Charset charset : kBothConsoles) {
    for (bool typed : {false, true}) {
      SCOPED_TRACE(std::string(ConsoleName(charset)) + (typed ? ": typed" : ": nothing typed"));
      TestSession t;
      std::vector<Seen> seen;
      EditKeptFile(charset, "NEW.UPT", "", Program(t, seen, typed ? Typed(charset, "新規\n") : ""));
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].bytes, "");
      EXPECT_EQ(t.Exists("NEW.UPT"), typed);
      EXPECT_TEXT_EQ(t.ReadFile("NEW.UPT"), typed ? "新規\r\n" : "");
      EXPECT_EQ(FolderNames(t.dir()), typed ? std::vector<std::string>{"NEW.UPT"} : std::vector<std::string>{});
    }
  }
}

TEST(UserFileTest, ALinkedKeptFileIsReplacedBehindTheLink) {
  TestSession t;
  t.WriteFile("real.UPT", "old\r\n");
  std::filesystem::create_symlink("real.UPT", t.dir() / "TEST.UPT");
  std::vector<Seen> seen;
  EXPECT_EQ(EditKeptFile(Charset::kUtf8, "TEST.UPT", "", Program(t, seen, "new\n")).outcome,
            KeptFileEdit::kReplaced);
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir() / "TEST.UPT"));
  EXPECT_EQ(t.ReadFile("real.UPT"), "new\r\n");

  // A link whose end does not exist yet: the file is made there.
  std::filesystem::create_symlink("later.UPT", t.dir() / "NEW.UPT");
  EXPECT_EQ(EditKeptFile(Charset::kUtf8, "NEW.UPT", "", Program(t, seen, "first\n")).outcome,
            KeptFileEdit::kReplaced);
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir() / "NEW.UPT"));
  EXPECT_EQ(t.ReadFile("later.UPT"), "first\r\n");
}

// With the byte console the viewer gets the file itself, but "#" a copy of
// the UpText as it stands; a changed line comes back ended by CR LF.
TEST(UserFileTest, WithTheByteConsoleOnlyTheUpTextGoesThroughACopy) {
  TestSession t;
  t.WriteFile("TEST.UPT", kTricky);
  t.WriteFile("temp.002", kTricky);
  std::vector<Seen> seen;
  EXPECT_EQ(EditKeptFile(Charset::kBytes, "TEST.UPT", "", Program(t, seen, kTricky + "mine\n")).outcome,
            KeptFileEdit::kReplaced);
  ViewFile(Charset::kBytes, "temp.002", "", Program(t, seen));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].file.starts_with("orben-")) << seen[0].file;
  EXPECT_TEXT_EQ(seen[0].bytes, kTricky);
  EXPECT_FALSE(t.Exists(seen[0].file));
  EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), kTricky + "mine\r\n");
  EXPECT_EQ(seen[1].file, "temp.002");
  EXPECT_TEXT_EQ(seen[1].bytes, kTricky);
}

// --- what the editor leaves ----------------------------------------------------

// A UTF-8 byte-order mark at the start and every byte 26 are dropped, on
// both consoles, from a post and from the UpText.
TEST(UserFileTest, AByteOrderMarkAndBytes26AreDropped) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string joined = "em\r\nSYSOP\r\n";
  for (Charset charset : kBothConsoles) {
    SCOPED_TRACE(ConsoleName(charset));
    const std::string post = HandedText(charset, joined);
    EXPECT_TEXT_EQ(SettledPost(charset, joined, bom + post + Typed(charset, "本文\x1a") + "\x1a\n"),
                   joined + "本文\r\n");
    // Only the mark at the start goes; a second one is a character (without
    // a CP932 form) or bytes of the text.
    EXPECT_TEXT_EQ(SettledPost(charset, joined, bom + bom + post),
                   (charset == Charset::kUtf8 ? "?" : bom) + joined);
    EXPECT_TEXT_EQ(TakeBackText(charset, kTricky, bom + HandedText(charset, kTricky) + "\x1a"), kTricky);
    EXPECT_TEXT_EQ(TakeBackText(charset, "a\x1a" "b\r\n", "a\x1a" "b\n"), "ab\r\n");
    // An UpText that ends in the mark: an edit elsewhere drops the mark and
    // adds no empty line in its place.
    const std::string ended = "ew\r\nS\r\n\x1a";
    EXPECT_TEXT_EQ(TakeBackText(charset, ended, Typed(charset, "er\n") + HandedText(charset, ended)),
                   "er\r\new\r\nS\r\n");
  }
}

// A stand-in editor that puts something else in place of its file.
StartUserProgram Leaves(const std::function<void(const std::filesystem::path&)>& make) {
  return [make](const std::string& file) {
    std::filesystem::remove(file);
    make(std::filesystem::absolute(file));
    return ProgramEnd::kSucceeded;
  };
}

struct LeftCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> make;
  FileNotRead::Reason reason;
};

std::vector<LeftCase> UnreadableLeftovers() {
  return {
      {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); },
       FileNotRead::kNotRegular},
      {"a link to /dev/zero",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       FileNotRead::kNotRegular},
      {"a file of 64 MiB and one byte",
       [](const std::filesystem::path& p) {
         std::ofstream(p).close();
         std::filesystem::resize_file(p, kLeftFileMax + 1);
       },
       FileNotRead::kTooLarge},
  };
}

// What the editor leaves is read only when it is a regular file of at most
// 64 MiB; otherwise the post is not taken, and the file is kept and named:
// the post file under a name of its own (emptying the work files would
// touch it), a copy where it is.
TEST(UserFileTest, AnUnreadablePostFileIsKeptAndNotTaken) {
  for (Charset charset : kBothConsoles) {
    for (const LeftCase& c : UnreadableLeftovers()) {
      SCOPED_TRACE(std::string(ConsoleName(charset)) + ": " + c.what);
      TestSession t;
      t.WriteFile("temp.001", "joined\r\n");
      PostEdit edit = EditPostFile(charset, "temp.001", "", Leaves(c.make));
      EXPECT_FALSE(edit.read());
      EXPECT_EQ(edit.not_read.reason, c.reason);
      EXPECT_EQ(edit.text, "");
      const std::string folder = t.dir().string() + "/";
      ASSERT_TRUE(edit.not_read.file.starts_with(folder)) << edit.not_read.file;
      const std::string kept = edit.not_read.file.substr(folder.size());
      EXPECT_TRUE(kept.starts_with(charset == Charset::kUtf8 ? "orben-" : "temp.001.")) << kept;
      EXPECT_TRUE(std::filesystem::is_symlink(edit.not_read.file) ||
                  std::filesystem::exists(edit.not_read.file));
      if (charset == Charset::kUtf8) {
        EXPECT_TEXT_EQ(t.ReadFile("temp.001"), "joined\r\n");
      } else {
        EXPECT_FALSE(t.Exists("temp.001"));
      }
    }
  }
}

TEST(UserFileTest, AnUnreadableCopyOfTheUpTextLeavesTheUpTextAsItWas) {
  for (Charset charset : kBothConsoles) {
    for (const LeftCase& c : UnreadableLeftovers()) {
      SCOPED_TRACE(std::string(ConsoleName(charset)) + ": " + c.what);
      TestSession t;
      t.WriteFile("TEST.UPT", kTricky);
      KeptFileEdit edit = EditKeptFile(charset, "TEST.UPT", "", Leaves(c.make));
      EXPECT_EQ(edit.outcome, KeptFileEdit::kNotTakenBack);
      EXPECT_EQ(edit.not_read.reason, c.reason);
      EXPECT_TRUE(edit.not_read.file.starts_with(t.dir().string() + "/orben-")) << edit.not_read.file;
      EXPECT_TRUE(std::filesystem::is_symlink(edit.not_read.file) ||
                  std::filesystem::exists(edit.not_read.file));
      EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), kTricky);
    }
  }
}

// An UpText that is no regular file is never handed over (nor waited on).
TEST(UserFileTest, AnUpTextThatIsAFifoIsNotEdited) {
  TestSession t;
  ASSERT_EQ(::mkfifo("TEST.UPT", 0600), 0);
  std::vector<Seen> seen;
  KeptFileEdit edit = EditKeptFile(Charset::kBytes, "TEST.UPT", "", Program(t, seen, "x\n"));
  EXPECT_EQ(edit.outcome, KeptFileEdit::kNotEditable);
  EXPECT_EQ(edit.not_read.reason, FileNotRead::kNotRegular);
  EXPECT_EQ(edit.not_read.file, t.dir().string() + "/TEST.UPT");
  EXPECT_TRUE(seen.empty());
}

// --- a replacement that fails ----------------------------------------------------

// The calls of the replacement, with the `fail_at`th one (counting from 0)
// failing with `error`; with `all_after`, every call after it fails too.
class FailingCalls : public FileCalls {
 public:
  int fail_at = -1;
  int error = ENOSPC;
  bool all_after = false;
  bool no_unnamed = false;  // a system without O_TMPFILE
  int calls = 0;

  int OpenUnnamed(const std::string& directory) override {
    if (no_unnamed) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return Next() ? FileCalls::OpenUnnamed(directory) : -1;
  }
  int OpenNamed(const std::string& path) override { return Next() ? FileCalls::OpenNamed(path) : -1; }
  ssize_t Write(int fd, const char* data, std::size_t size) override {
    return Next() ? FileCalls::Write(fd, data, std::min<std::size_t>(size, 3)) : -1;
  }
  int SetMode(int fd, unsigned mode) override { return Next() ? FileCalls::SetMode(fd, mode) : -1; }
  int Sync(int fd) override { return Next() ? FileCalls::Sync(fd) : -1; }
  int Link(int fd, const std::string& path) override { return Next() ? FileCalls::Link(fd, path) : -1; }
  int Rename(const std::string& from, const std::string& to) override {
    return Next() ? FileCalls::Rename(from, to) : -1;
  }
  int Close(int fd) override {
    // The descriptor goes whatever the answer, as with the system's close.
    const bool fine = Next();
    FileCalls::Close(fd);
    return fine ? 0 : -1;
  }

 private:
  bool Next() {
    const int now = calls++;
    if (now == fail_at || (all_after && fail_at >= 0 && now > fail_at)) return Fail(error);
    return true;
  }
  static bool Fail(int e) {
    errno = e;
    return false;
  }
};

// A failure at every step of the replacement: the UpText keeps its bytes and
// its inode, the edit is kept beside it (or in the editor's copy when
// nothing can be written), and no other file is left.
TEST(UserFileTest, AFailedReplacementLeavesTheUpTextAsItWasAndKeepsTheEdit) {
  for (bool no_unnamed : {false, true}) {
    for (bool all_after : {false, true}) {
      int steps = 0;
      {
        TestSession t;
        t.WriteFile("TEST.UPT", "old\r\n");
        FailingCalls counting;
        counting.no_unnamed = no_unnamed;
        std::vector<Seen> seen;
        EditKeptFile(Charset::kUtf8, "TEST.UPT", "", Program(t, seen, "new\n"), counting);
        steps = counting.calls;
        ASSERT_GT(steps, 3);
      }
      for (int fail_at = 0; fail_at < steps; ++fail_at) {
        SCOPED_TRACE("step " + std::to_string(fail_at) + (no_unnamed ? ", no O_TMPFILE" : "") +
                     (all_after ? ", and every step after it" : ""));
        TestSession t;
        std::filesystem::create_directories(t.dir() / "tmp");
        t.WriteFile("TEST.UPT", "old\r\n");
        const ino_t inode = Inode(t.dir() / "TEST.UPT");
        FailingCalls calls;
        calls.fail_at = fail_at;
        calls.all_after = all_after;
        calls.no_unnamed = no_unnamed;
        std::vector<Seen> seen;
        KeptFileEdit edit = EditKeptFile(Charset::kUtf8, "TEST.UPT", "tmp/", Program(t, seen, "new\n"), calls);
        ASSERT_EQ(edit.outcome, KeptFileEdit::kFailed);
        EXPECT_NE(edit.error, 0);
        EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), "old\r\n");
        EXPECT_EQ(Inode(t.dir() / "TEST.UPT"), inode);
        const std::string folder = t.dir().string() + "/";
        ASSERT_TRUE(edit.aside.starts_with(folder)) << edit.aside;
        const std::string aside = edit.aside.substr(folder.size());
        std::vector<std::string> files = {"TEST.UPT", "tmp"};
        if (aside.starts_with("TEST.UPT.")) {
          EXPECT_TEXT_EQ(t.ReadFile(aside), "new\r\n");
          EXPECT_EQ(edit.error, ENOSPC);  // still the error of the replacement
          files.push_back(aside);
          EXPECT_TRUE(std::filesystem::is_empty(t.dir() / "tmp"));
        } else {
          EXPECT_TRUE(aside.starts_with("tmp/orben-")) << aside;
          EXPECT_TEXT_EQ(t.ReadFile(aside), "new\n");
          EXPECT_EQ(FolderNames(t.dir() / "tmp").size(), 1u);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(FolderNames(t.dir()), files);
      }
    }
  }
}

TEST(UserFileTest, TheViewerGetsAUtf8CopyAndTheFileStaysAsItWas) {
  TestSession t;
  t.WriteFile("temp.002", kTricky);
  std::vector<Seen> seen;
  // Whatever the viewer writes goes into the copy and is thrown away with it.
  ViewFile(Charset::kUtf8, "temp.002", "", Program(t, seen, "scribbled\n"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].file, "temp.002");
  EXPECT_EQ(seen[0].bytes, UserCopyText(kTricky));
  EXPECT_EQ(t.ReadFile("temp.002"), kTricky);
  EXPECT_FALSE(t.Exists(seen[0].file));
}

// A run-time error while the user's program runs (the console's input ended
// while the program waited for it) ends the run: the copy handed over goes
// with it, and the file itself is as it was.
TEST(UserFileTest, ACopyGoesAgainWhenTheRunEndsWhileItIsHandedOver) {
  using Start = const StartUserProgram&;
  const std::function<void(Start)> hand_overs[] = {
      [](Start start) { EditPostFile(Charset::kUtf8, "temp.001", "tmp/", start); },
      [](Start start) { EditKeptFile(Charset::kUtf8, "TEST.UPT", "tmp/", start); },
      [](Start start) { EditKeptFile(Charset::kBytes, "TEST.UPT", "tmp/", start); },
      [](Start start) { ViewFile(Charset::kUtf8, "temp.002", "tmp/", start); },
  };
  const char* const kFiles[] = {"temp.001", "TEST.UPT", "temp.002"};
  for (const auto& hand_over : hand_overs) {
    TestSession t;
    std::filesystem::create_directories(t.dir() / "tmp");
    for (const char* name : kFiles) t.WriteFile(name, kTricky);
    std::string handed;
    const StartUserProgram ends_the_run = [&](const std::string& file) -> ProgramEnd {
      handed = file;
      t.WriteFile(file, "half an edit\n");
      throw RuntimeError(RuntimeError::kConsoleEnd, "console input");
    };
    EXPECT_THROW(hand_over(ends_the_run), RuntimeError);
    EXPECT_TRUE(handed.starts_with("tmp/orben-")) << handed;
    EXPECT_EQ(FolderNames(t.dir() / "tmp"), std::vector<std::string>{}) << handed;
    for (const char* name : kFiles) EXPECT_TEXT_EQ(t.ReadFile(name), kTricky) << name;
  }
}

TEST(UserFileTest, ACopyThatCannotBeMadeIsARunTimeError) {
  TestSession t;
  t.WriteFile("temp.002", "x\r\n");
  std::vector<Seen> seen;
  EXPECT_THROW(ViewFile(Charset::kUtf8, "temp.002", "no-such-dir/", Program(t, seen)),
               RuntimeError);
  // The copy is made before the program is started, so a failure there means the program never
  // runs.
  EXPECT_TRUE(seen.empty());
}

// --- the console the terminal asks for -----------------------------------------

TEST(ConsoleCharsetTest, FollowsOrbenConsoleThenTheLocale) {
  // A known ORBEN_CONSOLE value decides alone; any other value falls through to the locale, where
  // LC_ALL and LC_CTYPE each win over LANG. The cases with C.UTF-8 need that locale on the system,
  // as a missing one counts as bytes.
  struct Case {
    std::vector<std::string> env;
    Charset charset;
  } cases[] = {
      {{}, Charset::kBytes},
      {{"LANG=C.UTF-8"}, Charset::kUtf8},
      {{"LANG=C"}, Charset::kBytes},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, Charset::kBytes},
      {{"LANG=C", "LC_CTYPE=C.UTF-8"}, Charset::kUtf8},
      {{"LANG=C.UTF-8", "LC_ALL="}, Charset::kUtf8},  // an empty value does not count
      {{"LANG=xx_YY.NOSUCH"}, Charset::kBytes},      // a locale the system lacks
      {{"ORBEN_CONSOLE=utf8"}, Charset::kUtf8},
      {{"ORBEN_CONSOLE=UTF-8", "LANG=C"}, Charset::kUtf8},
      {{"ORBEN_CONSOLE=sjis", "LANG=C.UTF-8"}, Charset::kBytes},
      {{"ORBEN_CONSOLE=Shift_JIS", "LANG=C.UTF-8"}, Charset::kBytes},
      {{"ORBEN_CONSOLE=cp932", "LANG=C.UTF-8"}, Charset::kBytes},
      {{"ORBEN_CONSOLE=latin1", "LANG=C.UTF-8"}, Charset::kUtf8},  // not a value of its own
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& entry : c.env) what += entry + " ";
    EXPECT_EQ(ChooseConsoleCharset(Environment(c.env)), c.charset) << what;
  }
}

TEST(ConsoleCharsetTest, TheConsoleKnowsWhetherALineHasBegun) {
  MemoryConsole inner;
  EXPECT_TRUE(inner.AtLineStart());
  Utf8Console console(inner);
  EXPECT_TRUE(console.AtLineStart());
  console.Write("prompt >");
  EXPECT_FALSE(console.AtLineStart());
  console.Write("line\n");
  EXPECT_TRUE(console.AtLineStart());
  // The byte is held back and has not reached the inner console, yet the line counts as begun
  // because something will be shown for it.
  console.Write(std::string("本").substr(0, 1));  // a lead byte still to be shown
  EXPECT_FALSE(console.AtLineStart());
  EXPECT_EQ(console.charset(), Charset::kUtf8);
  EXPECT_EQ(inner.charset(), Charset::kBytes);
}

}  // namespace
