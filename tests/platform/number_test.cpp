/*
 * Checks how ReadNumber turns a text field into a value with a valid flag, and how that value is
 * cut to 16 bits.
 */
#include "platform/number.h"
#include "support/cp932_printing.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
  const char* field;
  bool valid;
  int value;
};

// Blanks may lead but not follow, and a sign goes before the dollar of a hexadecimal number: "$1F"
// is 16 + 15 = 31. Fields that are refused, one past the int range included, must also give 0.
TEST(ReadNumberTest, FollowsTheNumberRule) {
  const NumberCase cases[] = {
      {"0", true, 0},          {"1234", true, 1234},       {"   42", true, 42},
      {"+7", true, 7},         {"-15", true, -15},         {"$1F", true, 31},
      {"$ff", true, 255},      {"-$10", true, -16},        {"", false, 0},
      {"   ", false, 0},       {"12 ", false, 0},          {"1a", false, 0},
      {"$", false, 0},         {"-", false, 0},            {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},              {"2147483648", false, 0},
      {"99999999999", false, 0}, {"$G", false, 0},         {"0012", true, 12},
  };
  for (const NumberCase& c : cases) {
    Number n = ReadNumber(c.field);
    EXPECT_EQ(n.valid, c.valid) << QuotedText(c.field);
    EXPECT_EQ(n.value, c.value) << QuotedText(c.field);
  }
}

// Only the low 16 bits stay, read as signed: 32768 - 65536 = -32768, and 65537 - 65536 = 1.
TEST(ReadNumberTest, Low16WrapsAbove32767) {
  EXPECT_EQ(ReadNumber("32767").Low16(), 32767);
  EXPECT_EQ(ReadNumber("32768").Low16(), -32768);
  EXPECT_EQ(ReadNumber("65537").Low16(), 1);
  EXPECT_EQ(Number16("-1"), -1);
}

}  // namespace
