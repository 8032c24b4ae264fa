/*
 * Checks the file helpers, the argument splitter and the program runner against real files and
 * processes. A TestSession gives a test its own working folder, so it must exist before a relative
 * name is used; the tests of pure text functions do without one.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "platform/process.h"
#include "support/cp932_printing.h"
#include "support/test_session.h"

namespace {

// Opening a folder read-only succeeds on POSIX systems, so the false results for "sub" need a look
// at the kind of file and not just a successful open.
TEST(FilesTest, FileExistsMeansAFileAndNotAFolder) {
  TestSession t;
  t.WriteFile("a.txt", "");
  std::filesystem::create_directories(t.dir() / "sub");
  EXPECT_TRUE(FileExists("a.txt"));
  EXPECT_FALSE(FileExists("sub"));
  EXPECT_FALSE(FileExists("none"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(CanOpenForReading("a.txt"));
  EXPECT_FALSE(CanOpenForReading("sub"));
  // The file itself need not exist yet, but its folder must.
  EXPECT_TRUE(CanWriteFile("sub/new.tmp"));
  EXPECT_FALSE(CanWriteFile("nosuch/new.tmp"));
}

// The path is worked out as text: folder "a" was never made, yet "./a/../b//C" becomes "/b/C"
// under the working folder. Going up from the root stays at the root.
TEST(FilesTest, FullPathIsAbsoluteAndLexicallyNormalCaseKept) {
  TestSession t;
  const std::string here = t.dir().string();
  EXPECT_EQ(FullPath("Log.TXT"), here + "/Log.TXT");
  EXPECT_EQ(FullPath("./a/../b//C"), here + "/b/C");
  EXPECT_EQ(FullPath("/x/./y/../z"), "/x/z");
  EXPECT_EQ(FullPath("/.."), "/");
}

// An empty folder adds no slash. With one, "vi" would become "/vi" and point to the root instead
// of staying relative.
TEST(FilesTest, JoinPathAddsOneSeparatorWhenNeeded) {
  EXPECT_EQ(JoinPath("/bin", "vi"), "/bin/vi");
  EXPECT_EQ(JoinPath("/bin/", "vi"), "/bin/vi");
  EXPECT_EQ(JoinPath("", "vi"), "vi");
}

// A hit comes back as an absolute path, and an empty string means not found. "here" exists in the
// working folder and in "one", and the working folder wins.
TEST(FilesTest, FindOnPathLooksHereFirstThenAlongPathInOrder) {
  TestSession t;
  std::filesystem::create_directories(t.dir() / "one");
  std::filesystem::create_directories(t.dir() / "two");
  std::filesystem::create_directories(t.dir() / "one" / "prog");  // a folder: passed over
  t.WriteFile("two/prog", "");
  t.WriteFile("here", "");
  t.WriteFile("one/here", "");
  // The variable is found whatever the case of its name. The double colon leaves an empty entry
  // that the search must get past, and the slash ending "two/" must not be doubled in the result.
  Environment env({"pAtH=" + (t.dir() / "one").string() + "::" + (t.dir() / "two/").string()});
  EXPECT_EQ(FindOnPath("prog", env), (t.dir() / "two/prog").string());
  EXPECT_EQ(FindOnPath("here", env), (t.dir() / "here").string());
  EXPECT_EQ(FindOnPath("missing", env), "");
  EXPECT_EQ(FindOnPath("", env), "");
}

// The length takes in the slash itself: "/a/b.log" gives 3. Backslashes and drive colons don't
// separate. The search must go byte by byte: pairing 0x8B with the slash after it, as CP932 would,
// loses the slash in the UTF-8 row. No CP932 second byte equals 0x2F, so a slash byte is a real
// slash.
TEST(FilesTest, DirectoryLengthSplitsAtTheLastSlashByte) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"name.log", 0}, {"/a/b.log", 3}, {"C:\\LOG\\X", 0}, {"A:x", 0},
      {"\x83\x5cname", 0},          // 0x5C as the second byte of a double-byte character
      {"d/\x83\x5c/x", 5},
      {"\xE3\x81\x8B/hobby.log", 4},  // "か/" in UTF-8: its last byte is a CP932 lead byte
      {"\x81/x", 2},
  };
  for (const auto& [path, length] : cases) EXPECT_EQ(DirectoryLength(path), length) << path;
}

// Blanks at either end or in a row give no empty arguments, so a blank line gives an empty list.
TEST(SplitArgumentsTest, SplitsAtRunsOfBlanks) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"   ", {}},
      {"TEST.UPT", {"TEST.UPT"}},
      {"  -a   b  ", {"-a", "b"}},
      {"/x HOST", {"/x", "HOST"}},
  };
  for (const auto& [line, args] : cases) EXPECT_EQ(SplitArguments(line), args) << QuotedText(line);
}

// The second parameter is split at blanks and the third is passed whole. The "exit 3" call depends
// on that: split, the shell would run a bare "exit" with 3 as its name and succeed.
TEST(PosixProgramRunnerTest, RunsTheProgramAndIgnoresOneThatCannotStart) {
  TestSession t;
  PosixProgramRunner runner;
  EXPECT_EQ(runner.Run("/usr/bin/touch", "made  by-child", "a file name"), ProgramEnd::kSucceeded);
  EXPECT_EQ(runner.Run(t.dir().string() + "/no-such-program", "x", ""), ProgramEnd::kNotStarted);
  EXPECT_EQ(runner.Run("", "x", ""), ProgramEnd::kNotStarted);
  EXPECT_EQ(runner.Run("/bin/sh", "-c", "exit 3"), ProgramEnd::kFailed);
  // The shell kills itself here, so it has no exit status; an end by signal counts as failed too.
  EXPECT_EQ(runner.Run("/bin/sh", "-c", "kill -TERM $$"), ProgramEnd::kFailed);
  EXPECT_TRUE(t.Exists("made"));
  EXPECT_TRUE(t.Exists("by-child"));
  EXPECT_TRUE(t.Exists("a file name"));  // the file handed over is one argument
}

}  // namespace
