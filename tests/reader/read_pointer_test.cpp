/*
 * Tests the check on a typed date and time, and the dialogue that moves the read pointer. The
 * dialogue accepts a numbered slot from the index or, after 0, a free entry that has to pass the
 * check. The unread marks are then set anew from the resulting pointer. The dialogue tests share a
 * small index whose article dates lie on both sides of slots 1 and 2, so moving the pointer
 * visibly changes the marks.
 */
#include "reader/read_pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/reader_test_support.h"
#include "support/case_name.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::Article;
using reader_test::Count;

struct TypedCase {
  const char* typed;
  bool valid;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of TypedCase.
void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << QuotedText(c.typed) << (c.valid ? " is valid" : " is not valid");
}

class IsValidReadPointerTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(IsValidReadPointerTest, ChecksFieldsAndSeparators) {
  EXPECT_EQ(IsValidReadPointer(GetParam().typed), GetParam().valid) << GetParam().typed;
}

// Limits are probed from both sides, such as month 12 against 00 and 13, or hour 23 against 24.
// Apart from the empty text, an invalid row breaks one field or one kind of separator in an
// otherwise good entry, so a failure points at a single rule.
INSTANTIATE_TEST_SUITE_P(
    Entries, IsValidReadPointerTest,
    ::testing::Values(TypedCase{"95/04/29 12:34:56", true},
                      TypedCase{"00/01/01 00:00:00", true},
                      TypedCase{"99/12/31 23:59:59", true},
                      TypedCase{"95/02/31 10:00:00", true},  // the day is not checked against the month
                      TypedCase{"95/04/29 12:34:5", true},   // a one-byte last field
                      TypedCase{"95/13/29 12:34:56", false},
                      TypedCase{"95/00/29 12:34:56", false},
                      TypedCase{"95/04/00 12:34:56", false},
                      TypedCase{"95/04/32 12:34:56", false},
                      TypedCase{"95/04/29 24:00:00", false},
                      TypedCase{"95/04/29 12:60:00", false},
                      TypedCase{"95/04/29 12:34:60", false},
                      TypedCase{"95-04-29 12:34:56", false},
                      TypedCase{"95/04/29-12:34:56", false},
                      TypedCase{"95/04/29 12.34:56", false},
                      TypedCase{"95/04/29 12:34.56", false},
                      TypedCase{"95/04/29 12:34:", false},  // empty last field
                      TypedCase{"95/04/29 1x:34:56", false},
                      TypedCase{"9 /04/29 12:34:56", false},  // a trailing blank in a field
                      TypedCase{"", false}),
    [](const auto& instance) {
      // GoogleTest requires unique names made of letters, digits and underscores, so a new row
      // must yield a name that no other row has.
      return (instance.param.valid ? "Valid_" : "Invalid_") + CaseName(instance.param.typed);
    });

class SetReadPointerTest : public ::testing::Test {
 protected:
  SetReadPointerTest() {
    ArticleIndex& index = ts.host().index;
    // A thread whose root is old and whose response is new, and two roots
    // without responses; finishing's step 6 sets the marks from the dates.
    reader_test::FillIndex(ts.host().index, {
        Article{.number = 1, .res_to = 1, .date = "96/12/01 10:00:00"},
        Article{.number = 2, .res_to = 1, .date = "96/12/20 10:00:00"},
        Article{.number = 3, .res_to = 3, .date = "96/12/10 10:00:00"},
        Article{.number = 4, .res_to = 4, .date = "96/12/22 10:00:00"},
    });
    index.ReadPointerCount = 3;
    index.ReadPointer(1) = "96/12/15 00:00:00";
    index.ReadPointer(2) = "96/12/21 00:00:00";
    index.ReadPointer(3) = "96/12/01 10:00:00";
    index.CurrentReadPointer = index.ReadPointer(3);
  }

  void Set(std::initializer_list<std::string_view> answers) {
    ts.Type(answers);
    SetReadPointer(ts.console(), ts.host().index);
    EXPECT_FALSE(ts.console().InputLeft());
  }
  std::string Current() { return ts.host().index.CurrentReadPointer.str(); }
  bool Unread(int i) { return ts.host().index.Entry(i).Unread; }

  TestSession ts;
};

constexpr const char* kListAndPrompt =
    " 1 96/12/15 00:00:00\n"
    " 2 96/12/21 00:00:00\n"
    " 3 96/12/01 10:00:00\n"
    "現在のリードポインタは96/12/01 10:00:00 です。\n"
    "どの時間にリードポインタをずらしますか？ [1] - [3] [0]:自由設定 >";

// At 12/15 entries 2 and 4 are newer and entry 3 is older. Entry 1 dates from 12/01 but stays
// unread, because a new response keeps its root unread.
TEST_F(SetReadPointerTest, ASlotBecomesTheReadPointerAndTheMarksFollowIt) {
  Set({"1"});
  EXPECT_TEXT_EQ(
      ts.console().output(),
      std::string(kListAndPrompt) + "リードポインタを 96/12/15 00:00:00 に設定します。\n");
  EXPECT_EQ(Current(), "96/12/15 00:00:00");
  EXPECT_TRUE(Unread(1));  // its response is new
  EXPECT_TRUE(Unread(2));
  EXPECT_FALSE(Unread(3));
  EXPECT_TRUE(Unread(4));
}

// Moving forward to 12/21 marks entry 2 as read, and moving back to 12/01 has to undo that: marks
// are set again, not just cleared.
TEST_F(SetReadPointerTest, TheLastSlotMakesEverythingUnreadAgain) {
  Set({"2"});
  EXPECT_FALSE(Unread(2));
  Set({"3"});
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Unread(i)) << i;
}

// Four refused answers and one accepted make five prompts, while the slot list is printed once.
// The answer 4 is refused because only three slots are in use.
TEST_F(SetReadPointerTest, OtherAnswersAskTheTwoPromptLinesAgain) {
  Set({"", "4", "abc", "-1", "2"});
  const std::string& out = ts.console().output();
  EXPECT_EQ(Count(out, "現在のリードポインタは"), 5);
  EXPECT_EQ(Count(out, " 1 96/12/15"), 1);
  EXPECT_EQ(Current(), "96/12/21 00:00:00");
}

// The one-digit seconds field passes the check and is kept without padding; the pointer still
// falls between entry 3 and entry 4.
TEST_F(SetReadPointerTest, AFreeEntryIsSetAsTyped) {
  Set({"0", "96/12/21 00:00:0"});
  EXPECT_THAT(ts.console(), ShowsText("[0]:自由設定 >リードポインタを入力して下さい。\n"
                                      "例:95/04/29 12:34:56\n"
                                      "  >リードポインタを 96/12/21 00:00:0 に設定します。\n"));
  EXPECT_EQ(Current(), "96/12/21 00:00:0");
  EXPECT_FALSE(Unread(3));
  EXPECT_TRUE(Unread(4));
}

// Seventeen bytes are exactly one full entry, and the surplus is dropped without an error.
TEST_F(SetReadPointerTest, OnlySeventeenBytesOfTheFreeEntryCount) {
  Set({"0", "96/12/21 00:00:00 and more"});
  EXPECT_EQ(Current(), "96/12/21 00:00:00");
}

TEST_F(SetReadPointerTest, AnInvalidFreeEntryKeepsTheReadPointer) {
  ts.host().index.Entry(4).Unread = false;  // stale: the marks are set anew anyway
  Set({"0", "96-12-21 00:00:00"});
  EXPECT_THAT(ts.console(), ShowsText("  >リードポインタが不正です。\n"
                                      "リードポインタを 96/12/01 10:00:00 に設定します。\n"));
  EXPECT_EQ(Current(), "96/12/01 10:00:00");
  EXPECT_TRUE(Unread(4));
}

TEST_F(SetReadPointerTest, APointerAfterEveryArticleLeavesNothingUnread) {
  Set({"0", "97/01/01 00:00:00"});
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Unread(i)) << i;
}

}  // namespace
