// The one write loop, under real conditions: a pipe that a signal
// interrupts again and again while its reader waits, and a file size limit
// that cuts a write short and then refuses the rest.
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

// Bytes that tell every position apart (up to 251 * 256).
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251 + (i / 251) % 5);
  return bytes;
}

volatile sig_atomic_t ticks = 0;
void Tick(int) { ticks = ticks + 1; }

// SIGALRM every `interval_us` without SA_RESTART, so that a blocked write
// comes back early; the old handling is put back at the end.
class RepeatedAlarm {
 public:
  explicit RepeatedAlarm(long interval_us) {
    struct sigaction tick {};
    tick.sa_handler = Tick;
    sigemptyset(&tick.sa_mask);
    ::sigaction(SIGALRM, &tick, &old_);
    const itimerval every{.it_interval = {0, interval_us}, .it_value = {0, interval_us}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~RepeatedAlarm() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old_, nullptr);
  }

 private:
  struct sigaction old_ {};
};

// Reads the pipe after a pause, until its end; exits 0 when it got
// `expected` byte for byte.
[[noreturn]] void ReadLater(int fd, const std::string& expected) {
  ::usleep(100 * 1000);
  std::string got;
  char buffer[64 * 1024];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ::_exit(2);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ::_exit(got == expected ? 0 : 1);
}

// The pipe holds 64 KiB and its reader waits: the first write stops short
// when the alarm comes, and each one after it is interrupted before it puts
// anything until the reader starts. Every byte arrives once, in order.
TEST(WriteAllTest, ShortAndInterruptedWritesAreContinuedToTheLastByte) {
  const std::string bytes = Numbered(1 << 20);
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    ::close(ends[1]);
    ReadLater(ends[0], bytes);
  }
  ::close(ends[0]);
  FileDescriptor pipe_end(ends[1]);
  int interrupted = 0;
  int cut_short = 0;
  OsResult result;
  {
    const RepeatedAlarm alarm(5000);
    result = WriteAllWith(
        [&](const char* data, std::size_t size, std::size_t) {
          const ssize_t put = ::write(pipe_end.get(), data, size);
          if (put < 0 && errno == EINTR) ++interrupted;
          if (put > 0 && static_cast<std::size_t>(put) < size) ++cut_short;
          return put;
        },
        bytes, "writing the pipe");
  }
  ASSERT_EQ(pipe_end.Close(), 0);
  int status = -1;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(result.ok()) << result.place << ": " << result.error;
  EXPECT_GT(cut_short, 0);
  EXPECT_GT(interrupted, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the reader got other bytes, 2: it could not read";
}

// A file may grow to 4 KiB: the write that crosses the limit puts what
// fits, the next one is refused with EFBIG, which is the failure told; the
// bytes before it stay in the file. (In a child process, which alone gets
// the limit.)
TEST(WriteAllTest, AFailureIsToldWithItsErrnoAndWhatWentBeforeItStays) {
  constexpr rlim_t kLimit = 4096;
  const std::string bytes = Numbered(10000);
  struct Case {
    const char* name;
    std::string before;  // the file's bytes at first
    bool at_offset;      // WriteAllAt from the end of `before`, else WriteAll
  } cases[] = {
      {"write", "", false},
      {"pwrite from an offset", std::string(1000, 'o'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    t.WriteFile("big.txt", c.before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{kLimit, kLimit};
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(1);
      const FileDescriptor file(::open("big.txt", O_WRONLY | O_CLOEXEC));
      const auto at = static_cast<off_t>(c.before.size());
      const OsResult result = c.at_offset ? WriteAllAt(file.get(), bytes, at, "writing big.txt")
                                          : WriteAll(file.get(), bytes, "writing big.txt");
      ::_exit(result.place == "writing big.txt" ? result.error : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EFBIG) << "0: no failure, 1: another place";
    EXPECT_TEXT_EQ(t.ReadFile("big.txt"), c.before + bytes.substr(0, kLimit - c.before.size()));
  }
}

// A call that puts nothing and tells no error would be made again for ever.
TEST(WriteAllTest, AWriteThatPutsNothingIsAFailureNotALoop) {
  int calls = 0;
  const OsResult result = WriteAllWith(
      [&](const char*, std::size_t, std::size_t) -> ssize_t {
        ++calls;
        return 0;
      },
      "abc", "console output");
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(result.place, "console output");
  EXPECT_EQ(calls, 1);
}

}  // namespace
