// The passes of index finishing as orben first had them, quadratic in the
// number of entries and swapping whole entries in place: the reference that
// the finishing of any table, of any size, must agree with.
#include "support/reference_finishing.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "index/article_index.h"

namespace {

// Dates are compared on their first 16 bytes (the last digit of the seconds
// left out), byte by byte.
std::string_view DateKey(std::string_view date) { return date.substr(0, 16); }

bool DateNotBefore(std::string_view date, std::string_view pointer) {
  return DateKey(date) >= DateKey(pointer);
}

// Step 1: the first Number of each board b from 0 to MaxBoard. A 0 counts as
// "nothing found yet", so a board holding an entry numbered 0 (an unreadable
// number field) ends with the smallest Number that comes after the last such
// entry in table order, or 0 when none comes after it.
std::int32_t FirstNumberOfBoard(const ArticleIndex& index, int board) {
  std::int32_t m = 0;
  for (int j = 1; j <= index.ArticleCount; ++j) {
    const ArticleEntry& entry = index.Entry(j);
    if (entry.Board == board && (m == 0 || m > entry.Number)) m = entry.Number;
  }
  return m;
}

// The board counter is wider than MaxBoard, so the loop ends for any MaxBoard.
void SetBoardFirst(ArticleIndex& index) {
  for (int board = 0; board <= index.MaxBoard; ++board) {
    const std::int32_t first = FirstNumberOfBoard(index, board);
    for (int j = 1; j <= index.ArticleCount; ++j) {
      if (index.Entry(j).Board == board) index.Entry(j).BoardFirst = first;
    }
  }
}

// Step 2: a reply to an article older than the board's first one in this log,
// or to a later number, starts a thread of its own.
void DropImpossibleTargets(ArticleIndex& index) {
  for (int i = 1; i <= index.ArticleCount; ++i) {
    ArticleEntry& entry = index.Entry(i);
    if (entry.ResTo < entry.BoardFirst || entry.ResTo > entry.Number) entry.ResTo = entry.Number;
  }
}

// Step 3. The table is still in log order and the entries before i already
// hold their roots, so one match replaces the target by its root.
void FindThreadRoots(ArticleIndex& index) {
  for (int i = 1; i <= index.ArticleCount; ++i) {
    ArticleEntry& entry = index.Entry(i);
    if (entry.ResTo >= entry.Number) continue;
    for (int j = 1; j <= i; ++j) {
      const ArticleEntry& earlier = index.Entry(j);
      if (earlier.Board == entry.Board && earlier.Number == entry.ResTo) entry.ResTo = earlier.ResTo;
    }
  }
}

using RemovedSlots = std::vector<bool>;

// Step 4, first half: of several copies of one article (same Board and
// Number) the last one in log order stays. Returns how many were removed.
int RemoveDuplicates(ArticleIndex& index, RemovedSlots& removed) {
  const int n = index.ArticleCount;
  int duplicates = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (index.Entry(j).Board == index.Entry(i).Board &&
          index.Entry(j).Number == index.Entry(i).Number) {
        index.ResetEntry(i);
        removed[i] = true;
        ++duplicates;
        break;
      }
    }
  }
  return duplicates;
}

// The finished order: live entries first, then Board, ResTo (threads in the
// order of their root numbers), Number. Removed entries are told apart by
// the slots the duplicate pass reset, not by their Board of 100, so that no
// live entry can ever be cut off by the removal.
bool OrdersBefore(const ArticleEntry& a, bool a_removed, const ArticleEntry& b, bool b_removed) {
  if (a_removed != b_removed) return b_removed;
  if (a.Board != b.Board) return a.Board < b.Board;
  if (a.ResTo != b.ResTo) return a.ResTo < b.ResTo;
  return a.Number < b.Number;
}

// Selection sort: quadratic over at most 370 entries, swapping whole entries
// in place.
void OrderEntries(ArticleIndex& index, RemovedSlots& removed) {
  const int n = index.ArticleCount;
  for (int i = 1; i <= n; ++i) {
    int least = i;
    for (int j = i + 1; j <= n; ++j) {
      if (OrdersBefore(index.Entry(j), removed[j], index.Entry(least), removed[least])) least = j;
    }
    if (least != i) {
      index.SwapEntries(i, least);
      const bool was = removed[i];
      removed[i] = removed[least];
      removed[least] = was;
    }
  }
}

FinishCounts RemoveDuplicatesAndOrder(ArticleIndex& index) {
  RemovedSlots removed(static_cast<std::size_t>(index.ArticleCount) + 1, false);
  const FinishCounts counts{.posts = index.ArticleCount,
                            .duplicates = RemoveDuplicates(index, removed)};
  OrderEntries(index, removed);
  index.ArticleCount = counts.posts - counts.duplicates;
  return counts;
}

// Step 5: the read-pointer slot after the log's own dates becomes the earliest
// article date, and the CurrentReadPointer with it.
void SetDefaultReadPointer(ArticleIndex& index) {
  const int k = index.ReadPointerCount;
  for (int i = 1; i <= index.ArticleCount; ++i) {
    const ArticleEntry& entry = index.Entry(i);
    if (DateKey(entry.Date) <= DateKey(index.ReadPointer(k))) index.ReadPointer(k) = entry.Date;
  }
  index.CurrentReadPointer = index.ReadPointer(k);
}

}  // namespace

void ReferenceMarkUnread(ArticleIndex& index) {
  const int n = index.ArticleCount;
  const std::string_view pointer = index.CurrentReadPointer.view();
  for (int i = 1; i <= n; ++i) index.Entry(i).Unread = false;
  for (int i = 1; i <= n; ++i) {
    ArticleEntry& root = index.Entry(i);
    if (!root.IsRoot()) continue;
    root.ResCount = 0;
    for (int j = i + 1; j <= n; ++j) {
      ArticleEntry& response = index.Entry(j);
      if (response.Board != root.Board || response.ResTo != root.Number) continue;
      ++root.ResCount;
      response.ResCount = root.ResCount;
      if (DateNotBefore(response.Date, pointer)) {
        root.Unread = true;
        response.Unread = true;
      }
    }
    if (root.ResCount == 0 && DateNotBefore(root.Date, pointer)) root.Unread = true;
  }
}

FinishCounts ReferenceFinishIndex(ArticleIndex& index) {
  SetBoardFirst(index);
  DropImpossibleTargets(index);
  FindThreadRoots(index);
  const FinishCounts counts = RemoveDuplicatesAndOrder(index);
  SetDefaultReadPointer(index);
  ReferenceMarkUnread(index);
  return counts;
}
