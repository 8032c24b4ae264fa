// The owners of what the run must give back: an open descriptor is closed
// and a temporary name removed on every way out, once, by whoever holds it
// last; what is released or kept stays.
#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/runtime_error.h"
#include "platform/temporary_name.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenFile(const char* name) { return ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

TEST(FileDescriptorTest, ClosesWhatItHoldsOnEveryWayOut) {
  TestSession t;
  int fd = -1;
  {
    const FileDescriptor held(OpenFile("a.txt"));
    fd = held.get();
    ASSERT_TRUE(held.is_open());
  }
  EXPECT_FALSE(IsOpen(fd));
  try {
    const FileDescriptor held(OpenFile("a.txt"));
    fd = held.get();
    throw RuntimeError(28, "writing a.txt");
  } catch (const RuntimeError&) {
  }
  EXPECT_FALSE(IsOpen(fd));
  const FileDescriptor failed(::open("no/such/file", O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(failed.is_open());
  EXPECT_EQ(failed.get(), -1);
}

TEST(FileDescriptorTest, AMovedDescriptorIsClosedOnceByItsLastOwner) {
  TestSession t;
  FileDescriptor first(OpenFile("a.txt"));
  const int fd = first.get();
  FileDescriptor second(std::move(first));
  EXPECT_FALSE(first.is_open());
  EXPECT_EQ(second.get(), fd);

  FileDescriptor third(OpenFile("b.txt"));
  const int replaced = third.get();
  third = std::move(second);  // what `third` held is closed, what it takes stays open
  EXPECT_FALSE(IsOpen(replaced));
  EXPECT_EQ(third.get(), fd);
  EXPECT_TRUE(IsOpen(fd));

  const int released = third.Release();
  EXPECT_FALSE(third.is_open());
  third.Reset();
  EXPECT_TRUE(IsOpen(released));  // the caller owns it now
  third.Reset(released);
  EXPECT_EQ(third.Close(), 0);
  EXPECT_FALSE(IsOpen(released));
  EXPECT_EQ(third.Close(), 0);  // nothing held any more
}

TEST(FileDescriptorTest, CloseTellsWhatTheSystemSaid) {
  TestSession t;
  const int fd = OpenFile("a.txt");
  FileDescriptor stale(fd);
  ASSERT_EQ(::close(fd), 0);  // gone behind the owner's back: the system no longer knows it
  errno = 0;
  EXPECT_EQ(stale.Close(), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(stale.is_open());
}

// The errno of a failed open survives closing what the owner held before,
// so that the failure is told as it happened.
TEST(FileDescriptorTest, ResetKeepsTheErrnoOfTheFailureBeingReported) {
  TestSession t;
  FileDescriptor held(OpenFile("a.txt"));
  const int before = held.get();
  held.Reset(::open("no/such/file", O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(IsOpen(before));
  EXPECT_FALSE(held.is_open());
}

TEST(TemporaryNameTest, TheFileGoesOnEveryWayOutUnlessItIsKept) {
  TestSession t;
  t.WriteFile("copy.txt", "handed over");
  { const TemporaryName copy("copy.txt"); }
  EXPECT_FALSE(t.Exists("copy.txt"));

  t.WriteFile("copy.txt", "handed over");
  try {
    const TemporaryName copy("copy.txt");
    throw RuntimeError(RuntimeError::kConsoleEnd, "console input");
  } catch (const RuntimeError&) {
  }
  EXPECT_FALSE(t.Exists("copy.txt"));

  t.WriteFile("kept.txt", "the edit");
  {
    TemporaryName copy("kept.txt");
    EXPECT_EQ(copy.Keep(), "kept.txt");
    EXPECT_TRUE(copy.empty());
  }
  EXPECT_TEXT_EQ(t.ReadFile("kept.txt"), "the edit");
}

TEST(TemporaryNameTest, AMovedNameIsRemovedByItsLastOwnerAlone) {
  TestSession t;
  t.WriteFile("a.txt", "a");
  t.WriteFile("b.txt", "b");
  TemporaryName a("a.txt");
  TemporaryName b("b.txt");
  {
    const TemporaryName moved(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(t.Exists("a.txt"));
  }
  EXPECT_FALSE(t.Exists("a.txt"));
  t.WriteFile("c.txt", "c");
  b = TemporaryName("c.txt");  // what `b` held goes, what it takes stays
  EXPECT_FALSE(t.Exists("b.txt"));
  EXPECT_TRUE(t.Exists("c.txt"));
  EXPECT_EQ(b.name(), "c.txt");
}

TEST(TemporaryNameTest, ANameAlreadyGoneIsPassedOverAndTheErrnoKept) {
  TestSession t;
  TemporaryName gone("removed-by-the-editor.txt");
  errno = ENOSPC;
  gone.Remove();
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(gone.empty());
}

}  // namespace
