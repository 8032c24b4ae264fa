// Index finishing. The parser leaves the ArticleTable in log order, each entry
// with its own Number and the Number it answers (ResTo). Finishing, in this
// order: the Number each entry answers kept (Answers), the first Number of
// every board, impossible reply targets made into roots, reply targets
// replaced by thread roots, duplicates removed and the table ordered (board,
// thread, number), the default read pointer, and the response counts with
// the Unread marks.
//
// The steps give what passes over every pair of entries give, for any table
// (tests/support/reference_finishing.cpp holds those passes), in N log N
// time: a table that keeps every article of a log may hold a hundred
// thousand entries. An article is found by its board and number through one
// sorted list of the (board, number) pairs the table holds.
#include "index/finishing.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "index/article_index.h"

namespace {

// Dates are compared on their first 16 bytes (the last digit of the seconds
// left out), byte by byte.
std::string_view DateKey(std::string_view date) { return date.substr(0, 16); }

bool DateNotBefore(std::string_view date, std::string_view pointer) {
  return DateKey(date) >= DateKey(pointer);
}

// The (board, number) pairs of a table, each numbered 0 to size() - 1.
class KeyNumbers {
 public:
  void Add(ArticleKey key) { keys_.push_back(key); }
  void Settle() {
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  }
  std::size_t size() const { return keys_.size(); }
  // The number of a key that was added.
  std::size_t Of(ArticleKey key) const {
    return static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
  }

 private:
  std::vector<ArticleKey> keys_;
};

// Step 0: what the parser found each entry answering, before step 2 and 3
// change it.
void KeepAnswers(ArticleIndex& index) {
  for (int i = 1; i <= index.ArticleCount; ++i) index.Entry(i).Answers = index.Entry(i).ResTo;
}

// Step 1: the first Number of each board b from 0 to MaxBoard. A 0 counts as
// "nothing found yet", so a board holding an entry numbered 0 (an unreadable
// number field) ends with the smallest Number that comes after the last such
// entry in table order, or 0 when none comes after it. Entries on other
// boards keep their BoardFirst.
void SetBoardFirst(ArticleIndex& index) {
  if (index.MaxBoard < 0) return;
  std::vector<std::int32_t> first(static_cast<std::size_t>(index.MaxBoard) + 1, 0);
  const auto on_listed_board = [&](const ArticleEntry& entry) {
    return entry.Board >= 0 && entry.Board <= index.MaxBoard;
  };
  for (int i = 1; i <= index.ArticleCount; ++i) {
    const ArticleEntry& entry = index.Entry(i);
    if (!on_listed_board(entry)) continue;
    std::int32_t& m = first[static_cast<std::size_t>(entry.Board)];
    if (m == 0 || m > entry.Number) m = entry.Number;
  }
  for (int i = 1; i <= index.ArticleCount; ++i) {
    ArticleEntry& entry = index.Entry(i);
    if (on_listed_board(entry)) entry.BoardFirst = first[static_cast<std::size_t>(entry.Board)];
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

// Step 3. In log order, a reply's target t is looked for among the entries
// before it: at each earlier entry of the same board numbered t, in order, t
// becomes that entry's own (already final) target. An earlier root numbered
// t leaves t as it is; only an earlier reply numbered t moves it, to a
// smaller number, and the search goes on after that reply. So a search is a
// walk from reply to reply: from a reply r, the next is the first reply
// after r numbered r's target. That link is made once, when that reply is
// read, and never changes; a search follows the links to the end of the
// walk, shortening them as it goes.
class ThreadRoots {
 public:
  explicit ThreadRoots(ArticleIndex& index) : index_(index) {
    const int n = index.ArticleCount;
    for (int i = 1; i <= n; ++i) {
      const ArticleEntry& entry = index.Entry(i);
      keys_.Add(KeyOf(entry.Board, entry.Number));
      keys_.Add(KeyOf(entry.Board, entry.ResTo));
    }
    keys_.Settle();
    const std::size_t slots = static_cast<std::size_t>(n) + 1;
    first_reply_.assign(keys_.size(), 0);
    waiting_.assign(keys_.size(), 0);
    next_waiting_.assign(slots, 0);
    link_.assign(slots, 0);
  }

  void Find() {
    for (int i = 1; i <= index_.ArticleCount; ++i) {
      ArticleEntry& entry = index_.Entry(i);
      if (entry.ResTo >= entry.Number) continue;
      const int first = first_reply_[keys_.Of(KeyOf(entry.Board, entry.ResTo))];
      if (first != 0) entry.ResTo = index_.Entry(EndOfWalk(first)).ResTo;
      Read(i, entry);
    }
  }

 private:
  // Reply i, its target final, is read: the replies that wait for a reply
  // numbered as it is link to it, it waits for one numbered its target, and
  // it is the first reply of its number when none came before.
  void Read(int i, const ArticleEntry& entry) {
    const std::size_t own = keys_.Of(KeyOf(entry.Board, entry.Number));
    for (int w = waiting_[own]; w != 0; w = next_waiting_[static_cast<std::size_t>(w)]) {
      link_[static_cast<std::size_t>(w)] = i;
    }
    waiting_[own] = 0;
    const std::size_t target = keys_.Of(KeyOf(entry.Board, entry.ResTo));
    next_waiting_[static_cast<std::size_t>(i)] = waiting_[target];
    waiting_[target] = i;
    if (first_reply_[own] == 0) first_reply_[own] = i;
  }

  int EndOfWalk(int reply) {
    int end = reply;
    while (link_[static_cast<std::size_t>(end)] != 0) end = link_[static_cast<std::size_t>(end)];
    while (reply != end) {
      const int next = link_[static_cast<std::size_t>(reply)];
      link_[static_cast<std::size_t>(reply)] = end;
      reply = next;
    }
    return end;
  }

  ArticleIndex& index_;
  KeyNumbers keys_;
  std::vector<int> first_reply_;   // by key: the first reply numbered so, 0 for none
  std::vector<int> waiting_;       // by key: the last reply waiting for one numbered so
  std::vector<int> next_waiting_;  // by slot: the reply that waited before it
  std::vector<int> link_;          // by slot: where its walk goes on, 0 at its end
};

// Step 4, first half: of several copies of one article (same Board and
// Number) the last one in log order stays; the others are reset. Returns
// which slots were removed.
std::vector<bool> RemoveDuplicates(ArticleIndex& index, int& duplicates) {
  const int n = index.ArticleCount;
  KeyNumbers keys;
  for (int i = 1; i <= n; ++i) keys.Add(KeyOf(index.Entry(i).Board, index.Entry(i).Number));
  keys.Settle();
  std::vector<int> last(keys.size(), 0);
  std::vector<std::size_t> key_of(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    key_of[static_cast<std::size_t>(i)] = keys.Of(KeyOf(index.Entry(i).Board, index.Entry(i).Number));
    last[key_of[static_cast<std::size_t>(i)]] = i;
  }
  std::vector<bool> removed(static_cast<std::size_t>(n) + 1, false);
  duplicates = 0;
  for (int i = 1; i <= n; ++i) {
    if (last[key_of[static_cast<std::size_t>(i)]] == i) continue;
    index.ResetEntry(i);
    removed[static_cast<std::size_t>(i)] = true;
    ++duplicates;
  }
  return removed;
}

// The finished order: live entries first, then Board, ResTo (threads in the
// order of their root numbers), Number. No two live entries share Board and
// Number, so the order is total; the removed entries are alike and follow.
// A slot's place in it is one pair of unsigned numbers that sort alike:
// removed, Board and ResTo in the first, Number in the second (the signed
// values shifted by half their range).
struct OrderKey {
  std::uint64_t removed_board_target;
  std::uint32_t number;
  int slot;

  bool operator<(const OrderKey& other) const {
    if (removed_board_target != other.removed_board_target) {
      return removed_board_target < other.removed_board_target;
    }
    return number < other.number;
  }
};

OrderKey OrderKeyOf(const ArticleEntry& entry, bool removed, int slot) {
  const std::uint64_t board = static_cast<std::uint16_t>(entry.Board) ^ 0x8000u;
  const std::uint64_t target = static_cast<std::uint32_t>(entry.ResTo) ^ 0x80000000u;
  return {.removed_board_target = (std::uint64_t{removed} << 48) | (board << 32) | target,
          .number = static_cast<std::uint32_t>(entry.Number) ^ 0x80000000u,
          .slot = slot};
}

// Sorts the slots, then moves every entry to its place along the cycles of
// that order, one swap per entry.
void OrderEntries(ArticleIndex& index, const std::vector<bool>& removed) {
  const int n = index.ArticleCount;
  std::vector<OrderKey> order;
  order.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) order.push_back(OrderKeyOf(index.Entry(i), removed[static_cast<std::size_t>(i)], i));
  std::sort(order.begin(), order.end());
  // order[k].slot is the slot whose entry belongs in slot k + 1.
  std::vector<bool> placed(static_cast<std::size_t>(n) + 1, false);
  for (int start = 1; start <= n; ++start) {
    if (placed[static_cast<std::size_t>(start)]) continue;
    int slot = start;
    for (;;) {
      placed[static_cast<std::size_t>(slot)] = true;
      const int from = order[static_cast<std::size_t>(slot - 1)].slot;
      if (from == start) break;
      index.SwapEntries(slot, from);
      slot = from;
    }
  }
}

FinishCounts RemoveDuplicatesAndOrder(ArticleIndex& index) {
  FinishCounts counts{.posts = index.ArticleCount};
  const std::vector<bool> removed = RemoveDuplicates(index, counts.duplicates);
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

// Step 6. A root counts the entries after it in the table that answer its
// board and number; each of them takes its place in that count from the last
// root before it that it answers. So the entries answering one (board,
// number) are taken together, in table order: the roots among them (its
// copies, in a table not finished) and the replies.
void MarkUnread(ArticleIndex& index) {
  const int n = index.ArticleCount;
  const std::string_view pointer = index.CurrentReadPointer.view();
  std::vector<std::pair<ArticleKey, int>> answering;  // (board and ResTo, slot)
  answering.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    ArticleEntry& entry = index.Entry(i);
    entry.Unread = false;
    answering.emplace_back(KeyOf(entry.Board, entry.ResTo), i);
  }
  std::sort(answering.begin(), answering.end());
  std::vector<bool> unread_after;  // of one group: any entry from here on unread by its date
  for (std::size_t begin = 0; begin < answering.size();) {
    std::size_t end = begin;
    while (end < answering.size() && answering[end].first == answering[begin].first) ++end;
    const std::size_t size = end - begin;
    unread_after.assign(size + 1, false);
    for (std::size_t k = size; k-- > 0;) {
      const ArticleEntry& entry = index.Entry(answering[begin + k].second);
      unread_after[k] = unread_after[k + 1] || DateNotBefore(entry.Date, pointer);
    }
    std::ptrdiff_t last_root = -1;  // its place in the group
    for (std::size_t k = 0; k < size; ++k) {
      ArticleEntry& entry = index.Entry(answering[begin + k].second);
      const bool own_date_unread = DateNotBefore(entry.Date, pointer);
      if (last_root >= 0) {
        if (own_date_unread) entry.Unread = true;
        if (!entry.IsRoot()) {
          entry.ResCount = static_cast<std::int16_t>(static_cast<std::ptrdiff_t>(k) - last_root);
        }
      }
      if (!entry.IsRoot()) continue;
      const std::size_t responses = size - k - 1;
      entry.ResCount = static_cast<std::int16_t>(responses);
      if (unread_after[k + 1] || (responses == 0 && own_date_unread)) entry.Unread = true;
      last_root = static_cast<std::ptrdiff_t>(k);
    }
    begin = end;
  }
}

FinishCounts FinishIndex(ArticleIndex& index) {
  KeepAnswers(index);
  SetBoardFirst(index);
  DropImpossibleTargets(index);
  ThreadRoots(index).Find();
  const FinishCounts counts = RemoveDuplicatesAndOrder(index);
  SetDefaultReadPointer(index);
  MarkUnread(index);
  return counts;
}
