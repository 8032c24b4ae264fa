#include "index/article_index.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

// A table of orben's size is there whole from the reset on, so that a host
// run allocates nothing per article; a table without a bound starts empty.
void ArticleIndex::Reset() {
  const bool reserved_whole = capacity_ <= kMaxArticles;
  articles_.assign(reserved_whole ? static_cast<std::size_t>(std::max(capacity_, 0)) : 0,
                   ArticleEntry{});
  for (ShortText<17>& pointer : read_pointers_) pointer = kResetReadPointer;
  boards_[0] = BoardEntry{0, "MAIL", "メール"};
  for (int n = 1; n < kBoards; ++n) boards_[n] = BoardEntry{static_cast<std::int16_t>(n), {}, {}};
}

void ArticleIndex::Grow(int i) {
  if (i < 1 || i > capacity_) OutOfRange(i, 1, capacity_, "article slot");
  articles_.resize(static_cast<std::size_t>(i));
}

void ArticleIndex::SwapEntries(int i, int j) { std::swap(articles_[Slot(i)], articles_[Slot(j)]); }

void ArticleIndex::OutOfRange(int i, int first, int last, const char* table) {
  throw std::logic_error(std::string("ArticleIndex: ") + table + " " + std::to_string(i) +
                         " is outside " + std::to_string(first) + " to " + std::to_string(last));
}
