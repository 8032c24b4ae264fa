#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "support/test_session.h"

namespace {

// Any name that is taken counts, folders and dangling links too: a name that
// must not be written over.
TEST(NameExistsTest, AnythingThatHasTheNameCounts) {
  TestSession ts;  // works in a fresh folder
  ts.WriteFile("a.txt", "x");
  std::filesystem::create_directory(ts.dir() / "sub");
  ASSERT_EQ(::symlink("gone", "link"), 0);
  EXPECT_TRUE(NameExists("a.txt"));
  EXPECT_TRUE(NameExists("sub"));
  EXPECT_TRUE(NameExists("link"));
  EXPECT_FALSE(NameExists("none"));
  EXPECT_FALSE(NameExists(""));
}

}  // namespace
