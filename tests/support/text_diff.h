// Byte-for-byte comparison of CP932 texts (an UpText, a work file, a whole
// screen, a title) that, on failure, prints them in UTF-8: a short one-line
// text in quotes with its byte count, longer texts as the lines that differ,
// numbered, with three lines of context around them. Line ends are part of
// the comparison and shown ("\r" before the line feed, "[no line end]" on a
// last line without one), so CR LF against LF fails and reads as such.
//
//   EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), expected);
//   EXPECT_TEXT_EQ(index.Board(3).BoardTitle, "雑談ボード");
//   EXPECT_TEXT_EQ(Hda(), (Lines{"ew", "7", "題名"}));  // lines without their ends
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/cp932_printing.h"

// The comparisons behind the macros (GoogleTest's predicate-format shape).
::testing::AssertionResult TextEq(const char* actual_expression, const char* expected_expression,
                                  std::string_view actual, std::string_view expected);
::testing::AssertionResult TextEq(const char* actual_expression, const char* expected_expression,
                                  const std::vector<std::string>& actual,
                                  const std::vector<std::string>& expected);

#define EXPECT_TEXT_EQ(actual, expected) EXPECT_PRED_FORMAT2(TextEq, actual, expected)
#define ASSERT_TEXT_EQ(actual, expected) ASSERT_PRED_FORMAT2(TextEq, actual, expected)
