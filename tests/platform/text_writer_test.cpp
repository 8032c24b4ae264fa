/*
 * Checks how TextWriter opens files: replacing one, refusing to, or failing with an error.
 */
#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

TEST(TextWriterTest, CreateReplacesAndCreateNewNeverDoes) {
  TestSession t;
  t.WriteFile("a.txt", "old");
  TextWriter w = TextWriter::Create("a.txt");
  w.WriteLine("one");
  w.Close();
  EXPECT_TEXT_EQ(t.ReadFile("a.txt"), "one\r\n");

  TextWriter other;
  // A taken name is reported by the return value, not an exception, and the old content stays. The
  // same writer can then be used for another name.
  EXPECT_FALSE(TextWriter::CreateNew("a.txt", other));
  EXPECT_TEXT_EQ(t.ReadFile("a.txt"), "one\r\n");
  ASSERT_TRUE(TextWriter::CreateNew("b.txt", other));
  other.Close();
  EXPECT_TRUE(t.Exists("b.txt"));
}

TEST(TextWriterTest, FailuresAreRunTimeErrorsWithTheSystemsNumber) {
  TestSession t;
  try {
    TextWriter::Create("no/such/dir/x");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    // 2 is ENOENT, as the folder is missing.
    EXPECT_EQ(e.code(), 2);
  }
}

}  // namespace
