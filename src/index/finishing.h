// Index finishing: turns the parser's table in log order into what the
// reader shows (the targets the parser found kept, board minimum, impossible
// targets, thread roots, duplicates and order, default read pointer,
// response counts and Unread marks), in N log N time for a table of any
// size.
#pragma once

#include <cstdint>

class ArticleIndex;

// What finishing tells the user: the entries the parser left and the
// duplicates removed from them.
struct FinishCounts {
  std::int32_t posts = 0;
  std::int32_t duplicates = 0;
};

FinishCounts FinishIndex(ArticleIndex& index);
// Step 6 alone: response counts and Unread marks for the CurrentReadPointer.
void MarkUnread(ArticleIndex& index);
