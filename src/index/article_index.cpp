#include "index/article_index.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

// A table of orben's size is there whole from the reset on, so that a host
// run allocates nothing per article; a table without a bound starts empty.
void ArticleIndex::Reset() {
  blocks_.clear();
  slots_ = 0;
  if (capacity_ <= kMaxArticles && capacity_ > 0) {
    blocks_.push_back(std::make_unique<ArticleEntry[]>(static_cast<std::size_t>(capacity_)));
    slots_ = static_cast<std::size_t>(capacity_);
  }
  for (ShortText<17>& pointer : read_pointers_) pointer = kResetReadPointer;
  boards_[0] = BoardEntry{0, "MAIL", "メール"};
  for (int n = 1; n < kBoards; ++n) boards_[n] = BoardEntry{static_cast<std::int16_t>(n), {}, {}};
}

void ArticleIndex::Grow(int i) {
  if (i < 1 || i > capacity_) OutOfRange(i, 1, capacity_, "article slot");
  const auto wanted = static_cast<std::size_t>(i);
  while (blocks_.size() * kBlock < wanted) blocks_.push_back(std::make_unique<ArticleEntry[]>(kBlock));
  slots_ = wanted;
}

void ArticleIndex::SwapEntries(int i, int j) { std::swap(At(Slot(i)), At(Slot(j))); }

void ArticleIndex::OutOfRange(int i, int first, int last, const char* table) {
  throw std::logic_error(std::string("ArticleIndex: ") + table + " " + std::to_string(i) +
                         " is outside " + std::to_string(first) + " to " + std::to_string(last));
}
