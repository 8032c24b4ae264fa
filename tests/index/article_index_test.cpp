/*
 * Checks the bounds of the three tables of ArticleIndex by writing to their edge slots, provoking
 * exceptions just outside them and reading the edges again. Entries and read pointers count from
 * 1, boards from 0, so 0 is refused for the first two but valid for a board.
 */
#include "index/article_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "support/cp932_printing.h"

namespace {

// Every table holds exactly its numbers; one past either end is a fault of
// the caller that a test sees, and nothing else of the index changes.
TEST(ArticleIndexTest, AnIndexOutsideATableThrowsAndLeavesTheTablesAlone) {
  auto index = std::make_unique<ArticleIndex>();
  index->Entry(1).Title = "最初";
  index->Entry(ArticleIndex::kMaxArticles).Title = "最後";
  index->Board(ArticleIndex::kBoards - 1).BoardTitle = "雑談";
  index->ReadPointer(ArticleIndex::kReadPointers) = "96/12/24 00:00:00";
  // Calls through a const reference pick the const accessors, which must check their range too.
  const ArticleIndex& shown = *index;

  EXPECT_THROW(index->Entry(0), std::logic_error);
  EXPECT_THROW(index->Entry(ArticleIndex::kMaxArticles + 1), std::logic_error);
  EXPECT_THROW(shown.Entry(-1), std::logic_error);
  EXPECT_THROW(index->ResetEntry(0), std::logic_error);
  // Slot 1 is valid here, so both numbers must be checked before anything moves.
  EXPECT_THROW(index->SwapEntries(1, ArticleIndex::kMaxArticles + 1), std::logic_error);
  EXPECT_THROW(index->Board(-1), std::logic_error);
  EXPECT_THROW(index->Board(ArticleIndex::kNoBoard), std::logic_error);
  EXPECT_THROW(shown.Board(ArticleIndex::kBoards), std::logic_error);
  EXPECT_THROW(index->ReadPointer(0), std::logic_error);
  EXPECT_THROW(shown.ReadPointer(ArticleIndex::kReadPointers + 1), std::logic_error);

  EXPECT_EQ(index->Entry(1).Title, "最初");
  EXPECT_EQ(index->Entry(ArticleIndex::kMaxArticles).Title, "最後");
  EXPECT_EQ(index->Board(0).BoardTitle, "メール");
  EXPECT_EQ(index->Board(ArticleIndex::kBoards - 1).BoardTitle, "雑談");
  EXPECT_EQ(index->ReadPointer(ArticleIndex::kReadPointers), "96/12/24 00:00:00");
  // A swap within range still works after the refused calls.
  index->SwapEntries(1, ArticleIndex::kMaxArticles);
  EXPECT_EQ(index->Entry(1).Title, "最後");
}

}  // namespace
