#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

struct AppendCase {
  const char* name;
  std::string before;
  std::string after;  // once "new" has been appended as a line
};

TEST(TextWriterTest, AppendDropsAByte26AmongTheLast128Bytes) {
  const std::string far(200, 'x');
  const AppendCase cases[] = {
      {"plain", "old\r\n", "old\r\nnew\r\n"},
      {"empty", "", "new\r\n"},
      {"eof at end", "old\r\n\x1a", "old\r\nnew\r\n"},
      {"eof and garbage", "old\r\n\x1a" "junk", "old\r\nnew\r\n"},
      {"eof just inside", "\x1a" + std::string(127, 'y'), "new\r\n"},
      {"eof too far back", "\x1a" + far, "\x1a" + far + "new\r\n"},
  };
  for (const AppendCase& c : cases) {
    TestSession t;
    t.WriteFile("up.txt", c.before);
    TextWriter w = TextWriter::Append("up.txt");
    w.WriteLine("new");
    w.Close();
    EXPECT_TEXT_EQ(t.ReadFile("up.txt"), c.after) << c.name;
  }
}

TEST(TextWriterTest, RollbackGivesBackTheFileExactly) {
  TestSession t;
  const std::string before = "old\r\n\x1a" "tail";
  t.WriteFile("up.txt", before);
  TextWriter w = TextWriter::Append("up.txt");
  w.Write(std::string(100 * 1024, 'z'));  // more than the buffer: part is on disk already
  w.Rollback();
  EXPECT_TEXT_EQ(t.ReadFile("up.txt"), before);
}

TEST(TextWriterTest, CreateReplacesAndCreateNewNeverDoes) {
  TestSession t;
  t.WriteFile("a.txt", "old");
  TextWriter w = TextWriter::Create("a.txt");
  w.WriteLine("one");
  w.Close();
  EXPECT_TEXT_EQ(t.ReadFile("a.txt"), "one\r\n");

  TextWriter other;
  EXPECT_FALSE(TextWriter::CreateNew("a.txt", other));
  EXPECT_TEXT_EQ(t.ReadFile("a.txt"), "one\r\n");
  ASSERT_TRUE(TextWriter::CreateNew("b.txt", other));
  other.Close();
  EXPECT_TRUE(t.Exists("b.txt"));
}

TEST(TextWriterTest, FailuresAreRunTimeErrorsWithTheSystemsNumber) {
  TestSession t;
  try {
    TextWriter::Append("missing.txt");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  EXPECT_THROW(TextWriter::Create("no/such/dir/x"), RuntimeError);
}

}  // namespace
