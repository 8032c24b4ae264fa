#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "support/text_diff.h"

namespace {

TEST(MemoryConsoleTest, AnswersAreWholeLines) {
  MemoryConsole console("first\r\n\nkt rest\nlast without line feed");
  EXPECT_EQ(console.ReadLine(), "first");  // the CR before the LF is dropped
  EXPECT_EQ(console.ReadCommand(), '\0');  // an empty line
  EXPECT_EQ(console.ReadCommand(), 'k');   // only the first character counts
  EXPECT_EQ(console.ReadLine(4), "last");  // cut to the answer's size
  EXPECT_FALSE(console.InputLeft());
}

TEST(MemoryConsoleTest, EndOfInputIsConsoleError100) {
  MemoryConsole console("x\n");
  console.ReadLine();
  try {
    console.ReadLine();
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(e.Line(), "Runtime error 100 at console input.");
  }
}

// A typed byte 26 or carriage return would end or split a line of the post
// file or the UpText: every control byte but the tab is dropped.
TEST(CutAnswerTest, DropsControlBytesAndKeepsAtMostMaxBytes) {
  const struct {
    std::string typed;
    std::size_t max;
    std::string answer;
  } cases[] = {
      {"a\r", 255, "a"},
      {"a\r\r", 255, "a"},
      {"\rab", 255, "ab"},
      {"題名\x1a後", 255, "題名後"},
      {std::string("n\0u\x01l\x1bl\x1f\x7f", 10), 255, "null"},
      {"tab\tkept", 255, "tab\tkept"},
      {"\x81\x7e\xfc\x40", 255, "\x81\x7e\xfc\x40"},  // bytes of double-byte characters
      {"abcdef\r", 3, "abc"},
      {"\x1a\x1a\x1a" "abcd", 3, "abc"},  // dropped bytes do not count
  };
  for (const auto& c : cases) EXPECT_TEXT_EQ(CutAnswer(c.typed, c.max), c.answer) << QuotedText(c.typed);
}

}  // namespace
