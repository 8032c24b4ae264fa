// Small helpers for the reader's tests: a hand-filled index over a log whose
// article k is the one line "Article k" followed by the tab separator line
// that ends an article for every host kind.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "index/article_index.h"

namespace reader_test {

struct Article {
  std::int16_t board = 1;
  std::int32_t number = 0;
  std::int32_t res_to = 0;  // equal to number for a root
  std::int16_t res_count = 0;
  bool unread = true;
  std::string title = "title";
  std::string handle = "handle";
  std::string date = "96/12/24 09:00:00";
};

inline constexpr std::string_view kTabRule = "-\t-\t-\t-\t-\t-\t-\t-\t-";

// Entries 1..n in the given order; entry k begins at log line 2k - 1. The
// boards are left as the test set them.
inline void FillIndex(ArticleIndex& index, std::initializer_list<Article> articles) {
  for (int slot = 1; slot <= ArticleIndex::kMaxArticles; ++slot) index.ResetEntry(slot);
  int i = 0;
  for (const Article& a : articles) {
    ArticleEntry& e = index.Entry(++i);
    e.Board = a.board;
    e.Number = a.number;
    e.ResTo = a.res_to;
    e.ResCount = a.res_count;
    e.Unread = a.unread;
    e.Title = a.title;
    e.Handle = a.handle;
    e.Sender = "SENDER" + std::to_string(i);
    e.Date = a.date;
    e.LogLine = 2 * i - 1;
  }
  index.ArticleCount = static_cast<std::int16_t>(i);
}

// The log of `count` one-line articles, each followed by the tab rule, and a
// closing line (the last line of a log is never part of an article).
inline std::string ArticleLog(int count) {
  std::string log;
  for (int k = 1; k <= count; ++k) {
    log += "Article " + std::to_string(k) + "\r\n";
    log += std::string(kTabRule) + "\r\n";
  }
  return log + "end of log\r\n";
}

// True when `field` is a number right-aligned with blanks.
inline bool IsAlignedNumber(std::string_view field) {
  std::size_t digits = field.find_first_not_of(' ');
  return digits != std::string_view::npos &&
         field.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

// The table positions of the articles shown, from their header lines
// "[" position "/" count "]", each number in 5 columns.
inline std::vector<int> ShownPositions(const std::string& output) {
  std::vector<int> shown;
  for (std::size_t at = output.find('['); at != std::string::npos; at = output.find('[', at + 1)) {
    if (at + 12 >= output.size() || output[at + 6] != '/' || output[at + 12] != ']') continue;
    std::string_view position(output.data() + at + 1, 5);
    std::string_view count(output.data() + at + 7, 5);
    if (IsAlignedNumber(position) && IsAlignedNumber(count)) {
      shown.push_back(std::stoi(std::string(position)));
    }
  }
  return shown;
}

inline int Count(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace reader_test
