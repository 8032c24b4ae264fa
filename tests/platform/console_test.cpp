#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"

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

TEST(CutAnswerTest, DropsOnlyOneTrailingCarriageReturn) {
  EXPECT_EQ(CutAnswer("a\r", 255), "a");
  EXPECT_EQ(CutAnswer("a\r\r", 255), "a\r");
  EXPECT_EQ(CutAnswer("\rab", 255), "\rab");
  EXPECT_EQ(CutAnswer("abcdef\r", 3), "abc");
}

}  // namespace
