// The failure messages of the test helpers: CP932 shown as UTF-8, the screen
// matcher's place, the line diff, and a run-time error that escapes a test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime_error.h"
#include "platform/short_text.h"
#include "support/cp932_printing.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

using ::testing::HasSubstr;

// The UTF-8 bytes of a u8 literal (the plain literals of this file are CP932).
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// What the matcher says about the screen when the check fails.
std::string FailureOf(const ::testing::Matcher<const TextToSearch&>& matcher,
                      std::string_view screen) {
  ::testing::StringMatchResultListener listener;
  // EXPECT_FALSE records a matcher that unexpectedly succeeds but lets the helper go on, so the
  // caller still gets a string. The match has to run first, because it fills the listener whose
  // text is appended below.
  EXPECT_FALSE(matcher.MatchAndExplain(AsText(screen), &listener));
  return ::testing::DescribeMatcher<const TextToSearch&>(matcher) + "\n" + listener.str();
}

// Each row gives one CP932 input and its two renderings. Utf8Text keeps a line feed as a real line
// break and leaves quotes and backslashes alone, while QuotedText escapes all three, so its result
// stays on one line.
TEST(Cp932PrintingTest, ShowsCp932AsUtf8AndEveryOtherByteAsAnEscape) {
  struct Case {
    std::string cp932;
    std::string lines;   // Utf8Text
    std::string quoted;  // QuotedText
  } cases[] = {
      {"雑談ボード", U8(u8"雑談ボード"), U8(u8"\"雑談ボード\"")},
      {"\x1b[7m★\x1b[m\r\n", U8(u8"\\x1b[7m★\\x1b[m\\r\n"), U8(u8"\"\\x1b[7m★\\x1b[m\\r\\n\"")},
      {"a\tb\x7f", "a\\tb\\x7f", "\"a\\tb\\x7f\""},
      {"\x82", "\\x82", "\"\\x82\""},           // a lead byte cut off
      {"\x80x\xa0", "\\x80x\\xa0", "\"\\x80x\\xa0\""},  // bytes that are no CP932 character
      {"\"\\12\"", "\"\\12\"", "\"\\\"\\\\12\\\"\""},
  };
  for (const Case& c : cases) {
    // The quoted form is streamed to name the failing row.
    EXPECT_EQ(Utf8Text(c.cp932), c.lines) << c.quoted;
    EXPECT_EQ(QuotedText(c.cp932), c.quoted);
  }
  // The size counts CP932 bytes, two for each of these characters, not the six bytes of their
  // UTF-8 form.
  EXPECT_EQ(::testing::PrintToString(ShortText<30>("件名")), U8(u8"\"件名\" (4 bytes)"));
}

TEST(ScreenMatcherTest, ShowsWhereTheTextWasExpected) {
  std::string screen = "one\ntwo\nKTの書き込み数はのべ 4 個あります。\nfour\n";
  std::string failure = FailureOf(ShowsText("KTの書き込み数はのべ 3 個あります。"), screen);
  EXPECT_THAT(failure, HasSubstr(U8(u8"shows \"KTの書き込み数はのべ 3 個あります。\"")));
  // The 21 bytes are KT, nine two-byte characters and one space; the texts part at the digit, 4
  // against 3.
  EXPECT_THAT(failure, HasSubstr(U8(u8"its first 21 bytes stand at line 3, where the screen "
                                    u8"goes on with \"4 個あります。\\nfour\\n\" instead of \"3 個あります。\":\n")));
  EXPECT_THAT(failure, HasSubstr(U8(u8"  >     3 | KTの書き込み数はのべ 4 個あります。\n")));
  EXPECT_THAT(failure, HasSubstr("        4 | four\n"));

  // No beginning of this text is on the screen, so there is no line to point at and the whole
  // screen is listed.
  failure = FailureOf(ShowsText("xyz 書き込みました。"), screen);
  EXPECT_THAT(failure, HasSubstr("nor any part of it; the whole screen:\n"));

  failure = FailureOf(Not(ShowsText("two")), screen);
  EXPECT_THAT(failure, HasSubstr("does not show \"two\"\nit stands at line 2:\n"));
  EXPECT_THAT(failure, HasSubstr("  >     2 | two\n"));
  // A false condition must read exactly like Not(ShowsText), down to the last byte.
  EXPECT_EQ(FailureOf(ShowsTextIf(false, "two"), screen), failure);
}

TEST(TextDiffTest, ComparesByteForByteAndListsTheLinesThatDiffer) {
  EXPECT_TRUE(TextEq("a", "b", "ew\r\n題名\r\n", "ew\r\n題名\r\n"));
  std::string failure = TextEq("uptext", "expected", "ew\r\n1\r\n題名\n本文\r\n",
                               "ew\r\n1\r\n題名\r\n本文\r\n").message();
  EXPECT_THAT(failure, HasSubstr("uptext\n    Which is: 18 bytes in 4 lines\n"));
  EXPECT_THAT(failure, HasSubstr(U8(u8"  -     3 | 題名\n  +     3 | 題名\\r\n        4 | 本文\\r\n")));

  // Both texts are short single lines, so they are quoted with their sizes and no line listing
  // follows.
  failure = TextEq("title", "\"ボード\"", ShortText<30>("ボー"), "ボード").message();
  EXPECT_THAT(failure, HasSubstr(U8(u8"Which is: \"ボー\" (4 bytes)\n  \"ボード\"\n")));

  failure = TextEq("file", "expected", "a\nb", "a\nb\n").message();
  EXPECT_THAT(failure, HasSubstr("  -     2 | b [no line end]\n  +     2 | b\n"));

  // Unchanged lines carry their number on the actual side, so "c" is listed as 3 although it is
  // second in the expected list.
  failure = TextEq("lines", "expected", std::vector<std::string>{"a", "b", "c"},
                 std::vector<std::string>{"a", "c"}).message();
  EXPECT_THAT(failure, HasSubstr("        1 | a\n  -     2 | b\n        3 | c\n"));
}

TEST(RuntimeErrorTest, IsAStdExceptionThatTellsItsLine) {
  try {
    // Catching by the standard base class is part of the check: a type not derived from it would
    // escape the test.
    throw RuntimeError(2, "TEST.LOG");
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Runtime error 2 at TEST.LOG.");
  }
}

}  // namespace
