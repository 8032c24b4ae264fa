// One run's work files and the files it must tell apart: the TMP folder
// claimed by one run at a time (and never used itself where others can
// write it or have planted a name in it), work files that are made anew and
// never follow a planted link nor wait on a FIFO, files that are read only
// when they are regular files, a log that must stay the file it was, and
// names that lead to one file, through links to their end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/runtime_error.h"
#include "platform/stream_digest.h"
#include "platform/text_writer.h"
#include "platform/work_directory.h"
#include "support/other_user.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

namespace fs = std::filesystem;

std::size_t FolderSize(const fs::path& folder) {
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  return entries;
}

// Runs `read` on the file, which must end in the run-time error `code`.
template <typename Read>
void ExpectRunTimeError(Read read, int code, const std::string& what) {
  try {
    read();
    ADD_FAILURE() << what << ": no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), code) << what << ": " << e.Line();
  }
}

TEST(WorkDirectoryTest, ASecondClaimOfALockedFolderGetsAPrivateFolderUnderIt) {
  TestSession t;
  fs::create_directories(t.dir() / "tmp");
  WorkDirectory first;
  ASSERT_TRUE(first.Claim("tmp/"));
  EXPECT_EQ(first.prefix(), "tmp/");
  EXPECT_FALSE(first.is_private());

  WorkDirectory second;
  ASSERT_TRUE(second.Claim("tmp/"));
  ASSERT_TRUE(second.is_private());
  EXPECT_EQ(second.prefix().rfind("tmp/orben-", 0), 0u) << second.prefix();
  EXPECT_EQ(second.prefix().back(), '/');
  EXPECT_TRUE(fs::is_directory(second.prefix()));

  // A setting without a closing "/" is a name prefix in the folder it names.
  WorkDirectory third;
  ASSERT_TRUE(third.Claim("tmp/x"));
  EXPECT_TRUE(third.is_private());
  EXPECT_EQ(third.prefix().substr(third.prefix().size() - 2), "/x");

  const std::string private_folder = second.prefix();
  t.WriteFile(private_folder + "temp.001", "post");
  second.RemovePrivateFolder();
  EXPECT_FALSE(fs::exists(private_folder));
}

TEST(WorkDirectoryTest, TheLockGoesWithTheClaimAndAPrivateFolderWithItsWorkFilesStays) {
  TestSession t;
  std::string kept;
  {
    WorkDirectory holder;
    ASSERT_TRUE(holder.Claim(""));  // the current folder
    WorkDirectory other;
    ASSERT_TRUE(other.Claim(""));
    ASSERT_TRUE(other.is_private());
    kept = other.prefix();
    t.WriteFile(kept + "temp.001", "a post that could not be written");
  }
  // Ended without RemovePrivateFolder (a run-time error): the post stays.
  EXPECT_TEXT_EQ(t.ReadFile(kept + "temp.001"), "a post that could not be written");
  WorkDirectory again;
  ASSERT_TRUE(again.Claim(""));
  EXPECT_FALSE(again.is_private()) << "the lock outlived its claim";
}

TEST(WorkDirectoryTest, AFolderThatCannotBeOpenedIsNotClaimed) {
  TestSession t;
  t.WriteFile("afile", "");
  WorkDirectory work;
  EXPECT_FALSE(work.Claim("nodir/"));
  EXPECT_FALSE(work.Claim("afile/"));
}

// The names a run makes in its TMP folder.
constexpr std::string_view kNames[] = {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta",
                                       "test.tmp"};

TEST(WorkDirectoryTest, AFolderOthersCanWriteIsNeverUsedItself) {
  TestSession t;
  for (fs::perms mode : {fs::perms::all | fs::perms::sticky_bit,  // a shared /tmp
                         fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read}) {
    fs::create_directories(t.dir() / "tmp");
    fs::permissions(t.dir() / "tmp", mode);
    WorkDirectory first;
    ASSERT_TRUE(first.Claim("tmp/", kNames));
    EXPECT_TRUE(first.is_private()) << "even the first run works apart";
    EXPECT_TEXT_EQ(first.prefix().substr(0, 10), "tmp/orben-");
    EXPECT_EQ(fs::status(first.prefix()).permissions() & fs::perms::all, fs::perms::owner_all);
    first.RemovePrivateFolder();
    fs::remove_all(t.dir() / "tmp");
  }
}

struct PlantCase {
  const char* name;
  void (*plant)(const fs::path& folder);
  bool needs_root;  // it plants another user's file
};

// Something in the run's own TMP folder under a work file's name that the
// run must not remove or write: the run works in a private folder instead,
// and leaves it where it is.
TEST(WorkDirectoryTest, ANamePlantedInTheRunsOwnFolderSendsItToAPrivateFolder) {
  const PlantCase cases[] = {
      {"a link", [](const fs::path& folder) { fs::create_symlink("/etc/passwd", folder / "temp.001"); },
       false},
      {"a dangling link", [](const fs::path& folder) { fs::create_symlink("gone", folder / "temp.fta"); },
       false},
      {"a FIFO", [](const fs::path& folder) { ::mkfifo((folder / "temp.002").c_str(), 0666); }, false},
      {"a folder", [](const fs::path& folder) { fs::create_directory(folder / "temp.hda"); }, false},
      {"another user's test.tmp",
       [](const fs::path& folder) {
         std::ofstream(folder / "test.tmp") << "theirs";
         ASSERT_EQ(::chown((folder / "test.tmp").c_str(), UnusedId(0), UnusedId(0)), 0);
       },
       true},
  };
  for (const PlantCase& c : cases) {
    if (c.needs_root && !WhyNotAsOtherUsers().empty()) {
      std::cout << "skipped " << c.name << ": " << WhyNotAsOtherUsers() << "\n";
      continue;
    }
    TestSession t;
    fs::create_directories(t.dir() / "tmp");
    c.plant(t.dir() / "tmp");
    WorkDirectory work;
    ASSERT_TRUE(work.Claim("tmp/", kNames)) << c.name;
    EXPECT_TRUE(work.is_private()) << c.name;
    work.RemovePrivateFolder();
    EXPECT_EQ(FolderSize(t.dir() / "tmp"), 1u) << c.name << ": the planted name was touched";
  }
  // Work files an earlier run of this user left are its own: they go.
  TestSession t;
  fs::create_directories(t.dir() / "tmp");
  t.WriteFile("tmp/temp.001", "a post of an earlier run");
  WorkDirectory work;
  ASSERT_TRUE(work.Claim("tmp/", kNames));
  EXPECT_FALSE(work.is_private());
}

TEST(WorkFilesTest, ALinkInAWorkFilesPlaceIsNeverWrittenThrough) {
  TestSession t;
  t.WriteFile("victim", "precious");
  fs::create_symlink(t.dir() / "victim", t.dir() / "temp.000");
  try {
    TextWriter::Create("temp.000");
    FAIL() << "the link was followed";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), ELOOP);
  }
  EXPECT_FALSE(CanWriteFile("temp.000"));
  EXPECT_TEXT_EQ(t.ReadFile("victim"), "precious");
}

TEST(WorkFilesTest, CanWriteFileLeavesAnExistingFilesBytes) {
  TestSession t;
  t.WriteFile("test.tmp", "kept");
  EXPECT_TRUE(CanWriteFile("test.tmp"));
  EXPECT_TEXT_EQ(t.ReadFile("test.tmp"), "kept");
}

// An old work file of this user is removed and the new one made apart from
// it, so that a hard link to the old one (the UpText, say) keeps its bytes;
// what is not a regular file of this user is refused at once, untouched.
TEST(WorkFilesTest, CreateMakesANewFileAndRefusesWhatIsNotTheRunsOwn) {
  TestSession t;
  t.WriteFile("temp.001", "kept elsewhere");
  ASSERT_EQ(::link("temp.001", "TEST.UPT"), 0);
  TextWriter post = TextWriter::Create("temp.001");
  post.WriteLine("new post");
  post.Close();
  EXPECT_TEXT_EQ(t.ReadFile("temp.001"), "new post\r\n");
  EXPECT_TEXT_EQ(t.ReadFile("TEST.UPT"), "kept elsewhere");

  ASSERT_EQ(::mkfifo("temp.002", 0666), 0);
  ExpectRunTimeError([] { TextWriter::Create("temp.002"); }, EINVAL, "a FIFO");  // and no wait
  fs::create_directory(t.dir() / "temp.hda");
  ExpectRunTimeError([] { TextWriter::Create("temp.hda"); }, EISDIR, "a folder");
  EXPECT_FALSE(CanWriteFile("temp.002"));
  EXPECT_FALSE(CanWriteFile("temp.hda"));
  EXPECT_TRUE(fs::is_fifo(t.dir() / "temp.002"));
  EXPECT_TRUE(fs::is_directory(t.dir() / "temp.hda"));

  if (!WhyNotAsOtherUsers().empty()) GTEST_SKIP() << WhyNotAsOtherUsers();
  t.WriteFile("temp.fta", "theirs");
  ASSERT_EQ(::chmod("temp.fta", 0666), 0);
  ASSERT_EQ(::chown("temp.fta", UnusedId(0), UnusedId(0)), 0);
  ExpectRunTimeError([] { TextWriter::Create("temp.fta"); }, EEXIST, "another user's file");
  EXPECT_FALSE(CanWriteFile("temp.fta"));
  EXPECT_TEXT_EQ(t.ReadFile("temp.fta"), "theirs");
}

// Reading by name takes only a regular file: a FIFO is never waited on (nor
// read empty while someone holds it open), a device never read without end.
TEST(WorkFilesTest, OnlyARegularFileIsReadByName) {
  TestSession t;
  ASSERT_EQ(::mkfifo("temp.002", 0666), 0);
  int writer = ::open("temp.002", O_RDWR | O_NONBLOCK);  // someone holds it open
  ASSERT_GE(writer, 0);
  ExpectRunTimeError([] { LineReader("temp.002"); }, EINVAL, "a FIFO");
  ::close(writer);
  ExpectRunTimeError([] { LineReader("/dev/zero"); }, EINVAL, "a device");
  fs::create_directory(t.dir() / "temp.hda");
  ExpectRunTimeError([] { LineReader("temp.hda"); }, EISDIR, "a folder");
  t.WriteFile("temp.000", "line\r\n");
  fs::create_symlink("temp.000", t.dir() / "linked");
  LineReader linked("linked");  // a link to a regular file is read
  EXPECT_TEXT_EQ(linked.Next(), "line");
}

TEST(LogFileTest, OnlyARegularFileCanBeOpenedForReading) {
  TestSession t;
  t.WriteFile("a.log", "x");
  fs::create_directories(t.dir() / "dir.log");
  ASSERT_EQ(::mkfifo("fifo.log", 0644), 0);
  fs::create_symlink(t.dir() / "a.log", t.dir() / "link.log");
  EXPECT_TRUE(CanOpenForReading("a.log"));
  EXPECT_TRUE(CanOpenForReading("link.log"));
  EXPECT_FALSE(CanOpenForReading("fifo.log"));  // and it did not wait for a writer
  EXPECT_FALSE(CanOpenForReading("dir.log"));
  EXPECT_FALSE(CanOpenForReading("/dev/zero"));
  EXPECT_FALSE(CanOpenForReading("none.log"));
}

struct ChangeCase {
  const char* name;
  void (*change)(const fs::path& log);
  bool same;
};

void Append(const fs::path& log, const std::string& bytes) {
  std::ofstream(log, std::ios::app | std::ios::binary) << bytes;
}

// Writes `bytes` over the file from `at` on, in place: the same file, nothing cut.
void Overwrite(const fs::path& log, off_t at, const std::string& bytes) {
  int fd = ::open(log.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

void SetModified(const fs::path& log, std::time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
}

timespec Modified(const fs::path& log) {
  struct stat info {};
  EXPECT_EQ(::stat(log.c_str(), &info), 0);
  return info.st_mtim;
}

// A log of 200 KiB, well past the first 64 KiB, as a host run reads it: its
// identity as the reading begins and the digest of all of it. It was written
// long before (an old modification time), so that any change now gives it
// another time, however coarse the file system's clock.
constexpr off_t kLogSize = 200 * 1024;

std::string LogBytes() {
  std::string bytes;
  for (int i = 0; static_cast<off_t>(bytes.size()) < kLogSize; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  bytes.resize(static_cast<std::size_t>(kLogSize));
  return bytes;
}

FileIdentity ReadAsTheHostRunDoes(const TestSession& t, const std::string& name, int fd) {
  const std::string bytes = t.ReadFile(name);
  FileIdentity identity = IdentifyFile(fd);
  StreamDigest digest;
  digest.Add(bytes);
  NoteWhatWasRead(identity, digest);
  return identity;
}

TEST(FileIdentityTest, TellsAFileThatWasReplacedCutShortOrRewrittenFromOneThatGrew) {
  const ChangeCase cases[] = {
      {"untouched", [](const fs::path&) {}, true},
      {"grown", [](const fs::path& log) { Append(log, "more\r\n"); }, true},
      {"touched", [](const fs::path& log) { SetModified(log, 1200000000); }, true},
      {"cut short", [](const fs::path& log) { fs::resize_file(log, 10); }, false},
      {"rewritten, as long", [](const fs::path& log) { std::ofstream(log) << std::string(kLogSize, 'y'); },
       false},
      {"rewritten, longer",
       [](const fs::path& log) { std::ofstream(log) << std::string(kLogSize + 9000, 'x') + "!"; }, false},
      {"one byte rewritten past the first 64 KiB",
       [](const fs::path& log) { Overwrite(log, 150 * 1024, "!"); }, false},
      {"rewritten past the first 64 KiB and grown",
       [](const fs::path& log) {
         Overwrite(log, 100 * 1024, "!!");
         Append(log, "more\r\n");
       },
       false},
      {"its last byte rewritten", [](const fs::path& log) { Overwrite(log, kLogSize - 1, "!"); }, false},
  };
  for (const ChangeCase& c : cases) {
    TestSession t;
    t.WriteFile("a.log", LogBytes());
    SetModified(t.dir() / "a.log", 1000000000);
    int fd = ::open("a.log", O_RDONLY);
    FileIdentity then = ReadAsTheHostRunDoes(t, "a.log", fd);
    ASSERT_TRUE(then.known);
    c.change(t.dir() / "a.log");
    EXPECT_EQ(StillTheSameFile(fd, then), c.same) << c.name;
    ::close(fd);
  }
  {
    // Another file in its place: the old one stays open and is still the same;
    // the name now opens another file.
    TestSession t;
    t.WriteFile("a.log", "one\r\n");
    t.WriteFile("b.log", "one\r\n");
    int fd = ::open("a.log", O_RDONLY);
    FileIdentity then = ReadAsTheHostRunDoes(t, "a.log", fd);
    fs::rename(t.dir() / "b.log", t.dir() / "a.log");
    int reopened = ::open("a.log", O_RDONLY);
    EXPECT_TRUE(StillTheSameFile(fd, then));
    EXPECT_FALSE(StillTheSameFile(reopened, then));
    ::close(fd);
    ::close(reopened);
  }
  EXPECT_FALSE(IdentifyFile(-1).known);
}

// Bytes found unchanged under a new modification time: the identity takes
// that time, so that the next look needs only fstat. A later change still
// tells.
TEST(FileIdentityTest, ALogFoundUnchangedAfterItsTimeChangedIsRememberedWithTheNewTime) {
  TestSession t;
  t.WriteFile("a.log", LogBytes());
  const fs::path log = t.dir() / "a.log";
  SetModified(log, 1000000000);
  int fd = ::open("a.log", O_RDONLY);
  FileIdentity then = ReadAsTheHostRunDoes(t, "a.log", fd);
  Append(log, "more\r\n");
  const timespec grown = Modified(log);

  EXPECT_TRUE(StillTheSameFile(fd, then));
  EXPECT_EQ(then.modified.tv_sec, grown.tv_sec);
  EXPECT_EQ(then.modified.tv_nsec, grown.tv_nsec);
  EXPECT_EQ(then.read, static_cast<std::uint64_t>(kLogSize));  // what was read stays what counts
  EXPECT_TRUE(StillTheSameFile(fd, then));
  Overwrite(log, 70 * 1024, "!");
  EXPECT_FALSE(StillTheSameFile(fd, then));
  ::close(fd);
}

TEST(FilesTest, NameTheSameFileSeesThroughLinksAndLinkedFolders) {
  TestSession t;
  t.WriteFile("a.log", "x");
  fs::create_directories(t.dir() / "real");
  fs::create_directory_symlink(t.dir() / "real", t.dir() / "linked");
  ASSERT_EQ(::link("a.log", "hard.log"), 0);
  const std::string here = t.dir().string();
  EXPECT_TRUE(NameTheSameFile("a.log", "./sub/../a.log"));
  EXPECT_TRUE(NameTheSameFile("a.log", here + "/a.log"));
  EXPECT_TRUE(NameTheSameFile("a.log", "hard.log"));
  EXPECT_TRUE(NameTheSameFile("real/temp.001", "linked/temp.001"));  // neither exists yet
  EXPECT_FALSE(NameTheSameFile("a.log", "A.log"));
  EXPECT_FALSE(NameTheSameFile("real/temp.001", "real/temp.002"));
}

struct LinkEndCase {
  const char* name;
  std::string path;
  std::string end;  // below the test folder; "" for a loop
};

// Links followed to their end as the system would follow them: relative
// links from their own folder, ".." after a link from where the link led,
// chains, absolute links, ends that do not exist yet; a loop has no end.
TEST(FilesTest, LinkEndFollowsEveryLinkToItsEnd) {
  TestSession t;
  fs::create_directories(t.dir() / "tmp");
  fs::create_directories(t.dir() / "up");
  fs::create_directories(t.dir() / "deep/er");
  fs::create_symlink("temp.001", t.dir() / "TEST.UPT");         // dangling
  fs::create_symlink("../tmp/temp.000", t.dir() / "up/A.UPT");  // from its own folder
  fs::create_symlink("next", t.dir() / "first");
  fs::create_symlink("tmp/temp.hda", t.dir() / "next");
  fs::create_symlink(t.dir() / "tmp", t.dir() / "abs");
  fs::create_symlink("deep/er", t.dir() / "into");
  fs::create_symlink("loop.b", t.dir() / "loop.a");
  fs::create_symlink("loop.a", t.dir() / "loop.b");
  fs::create_symlink("self", t.dir() / "self");
  const LinkEndCase cases[] = {
      {"a plain name", "TEST.LOG", "/TEST.LOG"},
      {"a dangling link", "TEST.UPT", "/temp.001"},
      {"a relative link in a folder", "up/A.UPT", "/tmp/temp.000"},
      {"a chain", "first", "/tmp/temp.hda"},
      {"an absolute link to a folder", "abs/temp.002", "/tmp/temp.002"},
      {"\"..\" after a linked folder", "into/../x", "/deep/x"},
      {"parts after a missing folder", "none/./a/../b", "/none/b"},
      {"a loop", "loop.a", ""},
      {"a link to itself", "self", ""},
  };
  const std::string here = t.dir().string();
  for (const LinkEndCase& c : cases) {
    const std::string end = c.end.empty() ? "" : here + c.end;
    EXPECT_TEXT_EQ(LinkEnd(c.path), end) << c.name;
    EXPECT_TEXT_EQ(LinkEnd(here + "/" + c.path), end) << c.name;
  }
  EXPECT_TRUE(NameTheSameFile("TEST.UPT", "temp.001"));
  EXPECT_TRUE(NameTheSameFile("up/A.UPT", "./tmp/temp.000"));
  EXPECT_TRUE(NameTheSameFile("first", "abs/temp.hda"));
  EXPECT_FALSE(NameTheSameFile("loop.a", "loop.b"));
  EXPECT_FALSE(NameTheSameFile("TEST.UPT", "tmp/temp.001"));
}

// What is refused as the UpText: something that is there and, through its
// links, is no regular file. A name not there yet, or a link to one, is not.
TEST(FilesTest, IsNotARegularFileLooksThroughLinks) {
  TestSession t;
  t.WriteFile("a.txt", "");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  fs::create_directories(t.dir() / "dir");
  fs::create_symlink("fifo", t.dir() / "to-fifo");
  fs::create_symlink("a.txt", t.dir() / "to-file");
  fs::create_symlink("missing", t.dir() / "dangling");
  fs::create_symlink("self", t.dir() / "self");
  for (const char* refused : {"fifo", "dir", "/dev/null", "to-fifo", "self"}) {
    EXPECT_TRUE(IsNotARegularFile(refused)) << refused;
  }
  for (const char* kept : {"a.txt", "to-file", "missing", "dangling"}) {
    EXPECT_FALSE(IsNotARegularFile(kept)) << kept;
  }
}

}  // namespace
