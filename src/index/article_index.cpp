/*
 * Restores the index tables' starting contents and swaps articles in place.
 */
#include "index/article_index.h"

#include <utility>

void ArticleIndex::Reset() {
  for (ArticleEntry& entry : articles_) entry = ArticleEntry{};
  for (ShortText<17>& pointer : read_pointers_) pointer = kResetReadPointer;
  // Only board 0 starts out Known(); boards 1 to 99 get empty titles.
  boards_[0] = BoardEntry{0, "MAIL", "メール"};
  for (int n = 1; n < kBoards; ++n) boards_[n] = BoardEntry{static_cast<std::int16_t>(n), {}, {}};
}

void ArticleIndex::SwapEntries(int i, int j) { std::swap(articles_[Slot(i)], articles_[Slot(j)]); }
