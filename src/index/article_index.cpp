#include "index/article_index.h"

#include <stdexcept>
#include <string>
#include <utility>

void ArticleIndex::Reset() {
  for (ArticleEntry& entry : articles_) entry = ArticleEntry{};
  for (ShortText<17>& pointer : read_pointers_) pointer = kResetReadPointer;
  boards_[0] = BoardEntry{0, "MAIL", "メール"};
  for (int n = 1; n < kBoards; ++n) boards_[n] = BoardEntry{static_cast<std::int16_t>(n), {}, {}};
}

void ArticleIndex::SwapEntries(int i, int j) { std::swap(articles_[Slot(i)], articles_[Slot(j)]); }

void ArticleIndex::OutOfRange(int i, int first, int last, const char* table) {
  throw std::logic_error(std::string("ArticleIndex: ") + table + " " + std::to_string(i) +
                         " is outside " + std::to_string(first) + " to " + std::to_string(last));
}
