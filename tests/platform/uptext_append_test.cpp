// AppendBlock: the byte-26 rule under the lock, the rollback after a failure
// at any step (and a rollback that itself fails), the lock that another
// process holds, and real signals held back until the block is whole.
#include "platform/locked_append.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// The block in pieces of at most `piece` bytes; throws a RuntimeError after
// `fail_after` pieces when that is set.
class TextSource : public AppendSource {
 public:
  explicit TextSource(std::string text, std::size_t piece = 7, int fail_after = -1)
      : text_(std::move(text)), piece_(piece), fail_after_(fail_after) {}
  std::string_view Next() override {
    if (fail_after_ >= 0 && handed_++ == fail_after_) throw RuntimeError(5, "reading temp.001");
    std::string_view rest = std::string_view(text_).substr(at_);
    rest = rest.substr(0, piece_);
    at_ += rest.size();
    return rest;
  }

 private:
  std::string text_;
  std::size_t piece_;
  int fail_after_;
  int handed_ = 0;
  std::size_t at_ = 0;
};

// The system's calls, except that writing stops with ENOSPC once `room`
// bytes of the block are written, and the calls named fail outright.
class FailingCalls : public AppendCalls {
 public:
  long long room = -1;             // bytes of the block that fit; -1: all
  bool rollback_write_fails = false;  // the disk stays full for the rollback too
  bool truncate_fails = false;     // every truncation, the rollback's too
  int failing_truncation = -1;     // only the truncation of this number (from 0) fails
  bool sync_fails = false;         // every flush, the rollback's too
  int failing_sync = -1;           // only the flush of this number (from 0) fails

  ssize_t WriteAt(int fd, const char* data, std::size_t size, off_t at) override {
    if (room >= 0) {
      if (written_ >= room) {
        if (!rollback_write_fails) room = -1;  // the disk has room for the rollback again
        errno = ENOSPC;
        return -1;
      }
      size = std::min<std::size_t>(size, static_cast<std::size_t>(room - written_));
    }
    ssize_t put = AppendCalls::WriteAt(fd, data, size, at);
    if (put > 0) written_ += put;
    return put;
  }
  int Truncate(int fd, off_t size) override {
    if (truncate_fails || truncations_++ == failing_truncation) {
      errno = EIO;
      return -1;
    }
    return AppendCalls::Truncate(fd, size);
  }
  int Sync(int fd) override {
    if (sync_fails || syncs_++ == failing_sync) {
      errno = EIO;
      return -1;
    }
    return AppendCalls::Sync(fd);
  }

 private:
  long long written_ = 0;
  int truncations_ = 0;
  int syncs_ = 0;
};

struct Byte26Case {
  const char* name;
  std::string before;
  std::string after;  // once "new\r\n" has been appended
};

TEST(AppendBlockTest, DropsAByte26AmongTheLast128BytesAndWritesWhereItStood) {
  const std::string far = std::string(198, 'x') + "\r\n";
  const Byte26Case cases[] = {
      {"plain", "old\r\n", "old\r\nnew\r\n"},
      {"empty", "", "new\r\n"},
      {"eof at end", "old\r\n\x1a", "old\r\nnew\r\n"},
      {"eof and junk longer than the block", "old\r\n\x1a" "junk junk junk", "old\r\nnew\r\n"},
      {"eof just inside", "\x1a" + std::string(127, 'y'), "new\r\n"},
      {"eof too far back", "\x1a" + far, "\x1a" + far + "new\r\n"},
  };
  for (const Byte26Case& c : cases) {
    TestSession t;
    t.WriteFile("up.txt", c.before);
    TextSource block("new\r\n");
    AppendOutcome outcome = AppendBlock("up.txt", block);
    EXPECT_TRUE(outcome.ok()) << c.name << ": " << outcome.place;
    EXPECT_TEXT_EQ(t.ReadFile("up.txt"), c.after) << c.name;
  }
}

struct LineEndCase {
  const char* name;
  std::string before;
  std::string block;
  std::string after;
  bool ended_mid_line;
};

// A file whose kept bytes (byte-26 rule applied) end inside a line gets the
// block on a line of its own, and says so; any line end (CR LF, LF or CR),
// or nothing kept at all, is appended to byte for byte.
TEST(AppendBlockTest, ABlockAfterACutLineStartsOnALineOfItsOwn) {
  const std::string full_window = std::string(200, 'x') + "\x1a" + std::string(127, 'y');
  const LineEndCase cases[] = {
      {"cut line", "old\r\nhalf a li", "new\r\n", "old\r\nhalf a li\r\nnew\r\n", true},
      {"one byte", "h", "new\r\n", "h\r\nnew\r\n", true},
      {"eof after a cut line", "old\r\nhalf\x1a" "junk", "new\r\n", "old\r\nhalf\r\nnew\r\n", true},
      {"eof opening the window after a cut line", full_window, "new\r\n",
       std::string(200, 'x') + "\r\nnew\r\n", true},
      {"cut line and an empty block", "old\r\nhalf", "", "old\r\nhalf", true},
      {"eof after a cut line and an empty block", "half\x1a" "junk", "", "half", true},
      {"eof right after CR LF", "old\r\n\x1a" "junk", "new\r\n", "old\r\nnew\r\n", false},
      {"CR LF", "old\r\n", "new\r\n", "old\r\nnew\r\n", false},
      {"LF", "old\n", "new\r\n", "old\nnew\r\n", false},
      {"CR", "old\r", "new\r\n", "old\rnew\r\n", false},
      {"empty", "", "new\r\n", "new\r\n", false},
      {"only an eof", "\x1a" "junk", "new\r\n", "new\r\n", false},
  };
  for (const LineEndCase& c : cases) {
    TestSession t;
    t.WriteFile("up.txt", c.before);
    TextSource block(c.block);
    AppendOutcome outcome = AppendBlock("up.txt", block);
    EXPECT_TRUE(outcome.ok()) << c.name << ": " << outcome.place;
    EXPECT_EQ(outcome.ended_mid_line, c.ended_mid_line) << c.name;
    EXPECT_TEXT_EQ(t.ReadFile("up.txt"), c.after) << c.name;
  }
}

TEST(AppendBlockTest, CreatesAMissingFile) {
  TestSession t;
  TextSource block("new\r\n");
  EXPECT_TRUE(AppendBlock("up.txt", block).ok());
  EXPECT_TEXT_EQ(t.ReadFile("up.txt"), "new\r\n");
  TextSource again("more\r\n");
  EXPECT_TRUE(AppendBlock("up.txt", again).ok());
  EXPECT_TEXT_EQ(t.ReadFile("up.txt"), "new\r\nmore\r\n");
}

// An UpText that is a link whose end does not exist yet (its folder is
// elsewhere, say) gets that end created; the link stays. A failed first
// append removes the file it made, not the link.
TEST(AppendBlockTest, ALinkWhoseEndIsMissingLeadsToTheFileItCreates) {
  TestSession t;
  std::filesystem::create_directories(t.dir() / "elsewhere");
  std::filesystem::create_symlink("elsewhere/up.txt", t.dir() / "up.lnk");
  FailingCalls full;
  full.room = 3;
  TextSource failing("post line one\r\n");
  AppendOutcome failed = AppendBlock("up.lnk", failing, full);
  EXPECT_EQ(failed.error, ENOSPC);
  EXPECT_TRUE(failed.restored);
  EXPECT_FALSE(std::filesystem::exists(t.dir() / "elsewhere/up.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir() / "up.lnk"));

  TextSource block("new\r\n");
  EXPECT_TRUE(AppendBlock("up.lnk", block).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir() / "up.lnk"));
  EXPECT_TEXT_EQ(t.ReadFile("elsewhere/up.txt"), "new\r\n");
}

struct FailureCase {
  const char* name;
  std::string before;  // "-" for no file
  std::string block;
  long long room = -1;
  int failing_truncation = -1;
  int failing_sync = -1;
  int source_fails_after = -1;
  int error = ENOSPC;
};

const std::string kBlock = "post line one\r\npost line two\r\n";
const std::string kLongTail = "old\r\n\x1a" + std::string(100, 't');

// Whatever step fails, the file holds exactly its old bytes again (a byte
// 26 and what followed it included), or is gone again when it was made.
TEST(AppendBlockTest, AFailureAtAnyStepGivesTheFileBackItsOldBytes) {
  const FailureCase cases[] = {
      {.name = "the first byte", .before = "old\r\n", .block = kBlock, .room = 0},
      {.name = "half way", .before = "old\r\n", .block = kBlock, .room = 10},
      {.name = "the last byte", .before = "old\r\n", .block = kBlock, .room = 29},
      {.name = "over a byte 26", .before = "old\r\n\x1a" "tail", .block = kBlock, .room = 3},
      {.name = "over a long tail", .before = kLongTail, .block = kBlock, .room = 20},
      {.name = "a made file", .before = "-", .block = kBlock, .room = 5},
      // After a cut line the line end put before the block is taken back too.
      {.name = "the line end after a cut line", .before = "old\r\nhalf", .block = kBlock, .room = 1},
      {.name = "the block after a cut line", .before = "old\r\nhalf", .block = kBlock, .room = 9},
      {.name = "the line end after a cut line and a byte 26", .before = "half\x1a" "tail",
       .block = kBlock, .room = 2},
      {.name = "the source after a cut line", .before = "old\r\nhalf", .block = kBlock,
       .source_fails_after = 1, .error = 5},
      // A block shorter than the dropped tail is followed by a truncation.
      {.name = "the truncation after a short block", .before = kLongTail, .block = "x\r\n",
       .failing_truncation = 0, .error = EIO},
      {.name = "the sync", .before = "old\r\n\x1a", .block = kBlock, .failing_sync = 0, .error = EIO},
      {.name = "the source", .before = "old\r\n", .block = kBlock, .source_fails_after = 2, .error = 5},
      {.name = "the source of a made file", .before = "-", .block = kBlock, .source_fails_after = 0,
       .error = 5},
  };
  for (const FailureCase& c : cases) {
    TestSession t;
    if (c.before != "-") t.WriteFile("up.txt", c.before);
    FailingCalls calls;
    calls.room = c.room;
    calls.failing_truncation = c.failing_truncation;
    calls.failing_sync = c.failing_sync;
    TextSource block(c.block, 7, c.source_fails_after);
    AppendOutcome outcome = AppendBlock("up.txt", block, calls);
    EXPECT_EQ(outcome.error, c.error) << c.name;
    EXPECT_TRUE(outcome.restored) << c.name;
    if (c.before == "-") {
      EXPECT_FALSE(t.Exists("up.txt")) << c.name;
    } else {
      EXPECT_TEXT_EQ(t.ReadFile("up.txt"), c.before) << c.name;
    }
  }
}

TEST(AppendBlockTest, ARollbackThatFailsIsReported) {
  struct {
    const char* name;
    bool truncate_fails, rollback_write_fails, sync_fails;
  } cases[] = {
      {"truncation", true, false, false},
      {"writing the dropped tail back", false, true, false},
      {"flushing", false, false, true},
  };
  for (const auto& c : cases) {
    TestSession t;
    t.WriteFile("up.txt", "old\r\n\x1a" "tail");
    FailingCalls calls;
    calls.room = 10;
    calls.truncate_fails = c.truncate_fails;
    calls.rollback_write_fails = c.rollback_write_fails;
    calls.sync_fails = c.sync_fails;
    TextSource block(kBlock);
    AppendOutcome outcome = AppendBlock("up.txt", block, calls);
    EXPECT_EQ(outcome.error, ENOSPC) << c.name;  // the first failure is the one told
    EXPECT_EQ(outcome.place, "appending to up.txt") << c.name;
    EXPECT_FALSE(outcome.restored) << c.name;
  }
}

TEST(AppendBlockTest, AFileThatCannotBeOpenedIsAFailureWithNothingToRestore) {
  TestSession t;
  TextSource block(kBlock);
  AppendOutcome outcome = AppendBlock("no/such/folder/up.txt", block);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_EQ(outcome.place, "opening no/such/folder/up.txt");
  EXPECT_TRUE(outcome.restored);
}

// A name that leads to no regular file by the time of the append (a FIFO,
// a device, a folder, through a link or not) is never written nor waited on.
TEST(AppendBlockTest, WhatIsNoRegularFileIsNeverWritten) {
  TestSession t;
  ASSERT_EQ(::mkfifo("fifo.upt", 0644), 0);
  int reader = ::open("fifo.upt", O_RDONLY | O_NONBLOCK);  // someone would read it
  ASSERT_GE(reader, 0);
  std::filesystem::create_directories(t.dir() / "dir.upt");
  std::filesystem::create_symlink("/dev/null", t.dir() / "null.upt");
  const std::pair<const char*, int> cases[] = {
      {"fifo.upt", EINVAL}, {"null.upt", EINVAL}, {"/dev/null", EINVAL}, {"dir.upt", EISDIR}};
  for (const auto& [path, error] : cases) {
    TextSource block(kBlock);
    AppendOutcome outcome = AppendBlock(path, block);
    EXPECT_EQ(outcome.error, error) << path;
    EXPECT_EQ(outcome.place, "opening " + std::string(path));
  }
  char got = 0;
  EXPECT_EQ(::read(reader, &got, 1), 0) << "the FIFO was written";
  ::close(reader);
}

// --- other processes and signals --------------------------------------------------

// Runs `child` in a process of its own; returns its wait status.
template <typename Child>
int InChild(Child child) {
  pid_t pid = ::fork();
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Polls /proc/locks until process `pid` waits for a flock (false after a
// minute: it never came to wait).
bool WaitsForALock(pid_t pid) {
  const std::string waiter = "-> FLOCK  ADVISORY  WRITE " + std::to_string(pid) + " ";
  for (int i = 0; i < 60000; ++i) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find(waiter) != std::string::npos) return true;
    }
    ::usleep(1000);
  }
  return false;
}

struct LockHolderCase {
  const char* name;
  // What the process that holds the lock does to the file before it lets go.
  void (*meanwhile)(const std::string& path);
  std::string after;  // the file once the waiting append is done
};

// Another process holds the lock: the append waits for it, then looks up the
// end as it stands; a file removed meanwhile is made anew, not written into
// the removed one.
TEST(AppendBlockTest, WaitsForTheLockAndWritesAtTheEndAsItStandsThen) {
  const LockHolderCase cases[] = {
      {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "other\r\n"; },
       "old\r\nother\r\n" + kBlock},
      {"removed", [](const std::string& path) { ::unlink(path.c_str()); }, kBlock},
      {"replaced",
       [](const std::string& path) {
         std::ofstream(path + ".new") << "replaced\r\n";
         ::rename((path + ".new").c_str(), path.c_str());
       },
       "replaced\r\n" + kBlock},
  };
  for (const LockHolderCase& c : cases) {
    TestSession t;
    t.WriteFile("up.txt", "old\r\n");
    const std::string path = (t.dir() / "up.txt").string();
    int holder = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    pid_t appender = ::fork();
    if (appender == 0) {
      ::close(holder);
      TextSource block(kBlock);
      ::_exit(AppendBlock(path, block).ok() ? 0 : 1);
    }
    ASSERT_TRUE(WaitsForALock(appender)) << c.name;
    c.meanwhile(path);
    ::close(holder);
    int status = 0;
    ::waitpid(appender, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    EXPECT_TEXT_EQ(t.ReadFile("up.txt"), c.after) << c.name;
  }
}

// Sends `signal` to its own process from inside the append, half way
// through the block.
class SignallingCalls : public AppendCalls {
 public:
  explicit SignallingCalls(int signal) : signal_(signal) {}
  ssize_t WriteAt(int fd, const char* data, std::size_t size, off_t at) override {
    if (++writes_ == 3) ::kill(::getpid(), signal_);
    return AppendCalls::WriteAt(fd, data, size, at);
  }

 private:
  int signal_;
  int writes_ = 0;
};

// A real signal that comes while the block is written takes effect right
// after it: the block is whole, and the process ends by the signal.
TEST(AppendBlockTest, SignalsWaitUntilTheBlockIsWhole) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    TestSession t;
    t.WriteFile("up.txt", "old\r\n");
    const std::string path = (t.dir() / "up.txt").string();
    const std::string block_text = std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n";
    int status = InChild([&] {
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, SIG_DFL);
      TextSource block(block_text, 10);
      SignallingCalls calls(signal);
      AppendBlock(path, block, calls);
      ::_exit(3);  // reached only when the signal was lost
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_TEXT_EQ(t.ReadFile("up.txt"), "old\r\n" + block_text) << signal;
  }
}

}  // namespace
