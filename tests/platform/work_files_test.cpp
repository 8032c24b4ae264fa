// One run's work files and the files it must tell apart: the TMP folder
// claimed by one run at a time, work files that never follow a planted
// link, a log that must be a regular file and must stay the file it was,
// and names that lead to one file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/stream_digest.h"
#include "platform/text_writer.h"
#include "platform/work_directory.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

namespace fs = std::filesystem;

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

}  // namespace
