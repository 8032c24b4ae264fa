#include "index/finishing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.h"

namespace {

struct Article {
  int board;
  int number;
  int res_to;
  std::string_view date = "96/12/20 10:00:00";
  std::string_view title = "";
};

// Fills the table in log order, as a parser leaves it.
void Fill(ArticleIndex& index, const std::vector<Article>& articles) {
  index.Reset();
  index.MaxBoard = 0;
  index.ReadPointerCount = 1;
  int slot = 0;
  for (const Article& a : articles) {
    ArticleEntry& entry = index.Entry(++slot);
    entry.Board = static_cast<std::int16_t>(a.board);
    entry.Number = a.number;
    entry.ResTo = a.res_to;
    entry.Date = a.date;
    entry.Title = a.title;
    entry.LogLine = slot;
    if (ArticleIndex::IsBoardNumber(a.board) && a.board > index.MaxBoard) {
      index.MaxBoard = static_cast<std::int16_t>(a.board);
    }
  }
  index.ArticleCount = static_cast<std::int16_t>(slot);
}

// The entries the parser left and the duplicates removed, as "posts/duplicates".
std::string Finish(ArticleIndex& index) {
  const FinishCounts counts = FinishIndex(index);
  return std::to_string(counts.posts) + "/" + std::to_string(counts.duplicates);
}

// The entry holding board and number after finishing, or nullptr.
const ArticleEntry* Find(const ArticleIndex& index, int board, int number) {
  for (int i = 1; i <= index.ArticleCount; ++i) {
    const ArticleEntry& e = index.Entry(i);
    if (e.Board == board && e.Number == number) return &e;
  }
  return nullptr;
}

void ExpectThreadInvariant(const ArticleIndex& index) {
  for (int i = 1; i <= index.ArticleCount; ++i) {
    const ArticleEntry& e = index.Entry(i);
    EXPECT_LE(e.BoardFirst, e.ResTo) << "slot " << i;
    EXPECT_LE(e.ResTo, e.Number) << "slot " << i;
  }
}

TEST(FinishingTest, EmptyLog) {
  ArticleIndex index;
  Fill(index, {});
  EXPECT_EQ(Finish(index), "0/0");
  EXPECT_EQ(index.ArticleCount, 0);
  EXPECT_EQ(index.CurrentReadPointer, kResetReadPointer);
  EXPECT_EQ(index.ReadPointer(1), kResetReadPointer);
}

TEST(FinishingTest, ThreeCopiesLeaveTheLastOne) {
  ArticleIndex index;
  Fill(index, {{2, 10, 10, "96/12/20 10:00:00", "first"},
               {2, 11, 11},
               {2, 10, 10, "96/12/20 10:00:00", "second"},
               {0, 10, 10},  // same Number on another board: no copy
               {2, 10, 10, "96/12/20 10:00:00", "third"}});
  EXPECT_EQ(Finish(index), "5/2");
  ASSERT_EQ(index.ArticleCount, 3);
  const ArticleEntry* kept = Find(index, 2, 10);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Title, "third");
  EXPECT_EQ(kept->LogLine, 5);
  // The removed copies are reset entries past the end of the table.
  EXPECT_EQ(index.Entry(4).Board, 100);
  EXPECT_EQ(index.Entry(5).Board, 100);
  EXPECT_EQ(index.Entry(4).Date, kResetDate);
}

TEST(FinishingTest, OrderIsMailThenBoardThenThreadThenNumber) {
  ArticleIndex index;
  Fill(index, {{3, 40, 40},
               {2, 21, 20},
               {0, 2, 2},
               {2, 15, 15},
               {3, 38, 38},
               {2, 20, 20},
               {0, 1, 1},
               {2, 22, 15},
               {2, 23, 21}});
  Finish(index);
  const std::vector<std::pair<int, int>> expected = {{0, 1},  {0, 2},  {2, 15}, {2, 22}, {2, 20},
                                                     {2, 21}, {2, 23}, {3, 38}, {3, 40}};
  ASSERT_EQ(index.ArticleCount, static_cast<int>(expected.size()));
  for (int i = 1; i <= index.ArticleCount; ++i) {
    EXPECT_EQ(index.Entry(i).Board, expected[i - 1].first) << "slot " << i;
    EXPECT_EQ(index.Entry(i).Number, expected[i - 1].second) << "slot " << i;
  }
  EXPECT_EQ(index.Entry(7).ResTo, 20);  // 23 answered 21, whose root is 20
}

TEST(FinishingTest, AReplyChainJoinsItsRoot) {
  ArticleIndex index;
  Fill(index, {{2, 10, 10}, {2, 11, 10}, {2, 12, 11}});
  Finish(index);
  const ArticleEntry* a = Find(index, 2, 10);
  const ArticleEntry* b = Find(index, 2, 11);
  const ArticleEntry* c = Find(index, 2, 12);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(b->ResTo, 10);
  EXPECT_EQ(c->ResTo, 10);
  EXPECT_EQ(a->ResCount, 2);
  EXPECT_EQ(b->ResCount, 1);
  EXPECT_EQ(c->ResCount, 2);
  EXPECT_EQ(a->BoardFirst, 10);
}

TEST(FinishingTest, AReplyToALaterMessageStaysOutOfTheThread) {
  ArticleIndex index;
  // C answers B, but B comes later in the log than C.
  Fill(index, {{2, 10, 10}, {2, 12, 11}, {2, 11, 10}});
  Finish(index);
  const ArticleEntry* a = Find(index, 2, 10);
  const ArticleEntry* c = Find(index, 2, 12);
  ASSERT_TRUE(a && c);
  EXPECT_EQ(c->ResTo, 11);
  EXPECT_EQ(c->ResCount, 0);
  EXPECT_FALSE(c->Unread);
  EXPECT_EQ(a->ResCount, 1);
  EXPECT_TRUE(a->Unread);
  ExpectThreadInvariant(index);
}

struct TargetCase {
  const char* name;
  std::vector<Article> log;
  int board, number, res_to;  // the entry looked at and its ResTo after finishing
};

TEST(FinishingTest, ImpossibleTargetsStartThreads) {
  const TargetCase cases[] = {
      {"below the board's first number", {{3, 20, 20}, {3, 25, 15}}, 3, 25, 25},
      {"above its own number", {{3, 20, 20}, {3, 22, 30}}, 3, 22, 22},
      {"a response title without a number", {{3, 20, 20}, {3, 23, 0}}, 3, 23, 23},
      {"the first number is per board", {{3, 20, 20}, {4, 5, 5}, {4, 8, 6}}, 4, 8, 6},
      {"a target absent from the log", {{3, 20, 20}, {3, 24, 21}}, 3, 24, 21},
      // An unreadable message number (0) counts as "nothing found yet": the
      // board's first is the smallest number after the last 0 in the table.
      {"a 0 before the board's numbers", {{4, 0, 0}, {4, 5, 5}, {4, 7, 3}}, 4, 7, 7},
      {"a 0 among the board's numbers", {{4, 5, 5}, {4, 0, 0}, {4, 7, 6}}, 4, 7, 7},
      {"negative numbers", {{4, -30, -30}, {4, -10, -20}}, 4, -10, -20},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArticleIndex index;
    Fill(index, c.log);
    Finish(index);
    const ArticleEntry* e = Find(index, c.board, c.number);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ResTo, c.res_to);
    bool any_zero = std::any_of(c.log.begin(), c.log.end(), [](const Article& a) { return a.number == 0; });
    if (!any_zero) ExpectThreadInvariant(index);  // a 0 may stand below its board's first
  }
}

TEST(FinishingTest, BoardFirstIsTheSmallestNumberOfTheBoard) {
  ArticleIndex index;
  Fill(index, {{2, 30, 30}, {2, 12, 12}, {5, 7, 7}, {2, 40, 30}});
  Finish(index);
  EXPECT_EQ(Find(index, 2, 30)->BoardFirst, 12);
  EXPECT_EQ(Find(index, 2, 40)->BoardFirst, 12);
  EXPECT_EQ(Find(index, 5, 7)->BoardFirst, 7);
}

// The board loop of the first step runs to MaxBoard whatever it holds, even
// the largest signed 16-bit value, and ends.
TEST(FinishingTest, TheFirstNumberStepEndsAtAnyMaxBoard) {
  ArticleIndex index;
  Fill(index, {{2, 30, 30}, {2, 31, 30}});
  index.MaxBoard = 32767;
  Finish(index);
  EXPECT_EQ(Find(index, 2, 31)->BoardFirst, 30);
  EXPECT_EQ(Find(index, 2, 30)->ResCount, 1);
}

TEST(FinishingTest, DefaultReadPointerIsTheEarliestDate) {
  ArticleIndex index;
  Fill(index, {{2, 10, 10, "96/12/21 10:00:00"},
               {2, 11, 10, "96/12/20 08:00:01"},
               {3, 5, 5, "96/12/20 08:00:07"},  // equal in 16 bytes, later in the table
               {3, 6, 6, "96/12/22 10:00:00"}});
  index.ReadPointer(1) = "96/12/19 00:00:00";  // a date the log gave
  index.ReadPointerCount = 2;
  Finish(index);
  EXPECT_EQ(index.ReadPointer(1), "96/12/19 00:00:00");
  EXPECT_EQ(index.ReadPointer(2), "96/12/20 08:00:07");
  EXPECT_EQ(index.CurrentReadPointer, "96/12/20 08:00:07");
  EXPECT_EQ(index.ReadPointer(3), kResetReadPointer);
  for (int i = 1; i <= index.ArticleCount; ++i) EXPECT_TRUE(index.Entry(i).Unread) << i;
}

struct UnreadCase {
  const char* name;
  std::vector<Article> log;  // one thread on board 2 rooted at 10, or lone roots
  std::vector<bool> unread;  // by slot after finishing
};

TEST(FinishingTest, UnreadByDateOnTheFirst16Bytes) {
  const std::string_view pointer = "96/12/20 10:00:05";
  const UnreadCase cases[] = {
      {"a lone root equal in 16 bytes is unread", {{2, 10, 10, "96/12/20 10:00:09"}}, {true}},
      {"a lone root ten seconds earlier is not", {{2, 10, 10, "96/12/20 09:59:59"}}, {false}},
      {"an old root with a new response", {{2, 10, 10, "96/12/01 00:00:00"}, {2, 11, 10, "96/12/20 10:00:00"}},
       {true, true}},
      {"a new root with only old responses",
       {{2, 10, 10, "96/12/29 00:00:00"}, {2, 11, 10, "96/12/20 09:59:55"}},
       {false, false}},
      {"one new response marks the root and itself",
       {{2, 10, 10, "96/12/01 00:00:00"}, {2, 11, 10, "96/12/01 00:00:00"}, {2, 12, 10, "96/12/21 00:00:00"}},
       {true, false, true}},
  };
  for (const UnreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArticleIndex index;
    Fill(index, c.log);
    Finish(index);
    index.CurrentReadPointer = pointer;
    MarkUnread(index);
    ASSERT_EQ(index.ArticleCount, static_cast<int>(c.unread.size()));
    for (int i = 1; i <= index.ArticleCount; ++i) {
      EXPECT_EQ(index.Entry(i).Unread, c.unread[i - 1]) << "slot " << i;
    }
  }
}

TEST(FinishingTest, MarkUnreadAgainFollowsTheNewPointer) {
  ArticleIndex index;
  Fill(index, {{2, 10, 10, "96/12/01 00:00:00"}, {2, 11, 10, "96/12/10 00:00:00"}, {3, 1, 1, "96/12/05 00:00:00"}});
  Finish(index);
  index.CurrentReadPointer = "96/12/20 00:00:00";
  MarkUnread(index);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(index.Entry(i).Unread) << i;
  index.CurrentReadPointer = "96/12/04 00:00:00";
  MarkUnread(index);
  EXPECT_TRUE(Find(index, 2, 10)->Unread);
  EXPECT_TRUE(Find(index, 2, 11)->Unread);
  EXPECT_TRUE(Find(index, 3, 1)->Unread);
  EXPECT_EQ(Find(index, 2, 10)->ResCount, 1);  // counts are the same on every run
  EXPECT_EQ(Find(index, 2, 11)->ResCount, 1);
}

// An entry a parser left on a board the table cannot hold is still ordered
// with the live entries, never cut off in place of a removed copy.
TEST(FinishingTest, RemovedCopiesNeverTakeALiveEntrysPlace) {
  ArticleIndex index;
  Fill(index, {{150, 3, 3}, {1, 7, 7}, {1, 7, 7}});
  EXPECT_EQ(Finish(index), "3/1");
  ASSERT_EQ(index.ArticleCount, 2);
  EXPECT_EQ(index.Entry(1).Board, 1);
  EXPECT_EQ(index.Entry(2).Board, 150);
  ExpectThreadInvariant(index);
}

}  // namespace
