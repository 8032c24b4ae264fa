// The in-memory index of one parsed log: the ArticleTable, the BoardTable
// (boards 0 to 99) and the ReadPointerList (slots 1 to 16). The ArticleTable
// has a capacity: orben's host run keeps slots 1 to 370, reserved whole when
// the index is reset, and the parsers stop there; the export and the archive
// keep every article of the log, the table growing by one slot as a parser
// fills the next, in blocks of slots that stay where they are (so that a
// large table never needs room for two copies of itself). Article texts stay
// in the log; an entry records the log line at which its article begins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/short_text.h"

inline constexpr std::string_view kResetDate = "00/00/00 00:00:00";
inline constexpr std::string_view kResetReadPointer = "??/??/?? ??:??:??";

// The Board of an empty entry, and of a message that belongs to no board of
// the table (the boards are 0 to 99).
inline constexpr std::int16_t kNoBoard = 100;

struct ArticleEntry {
  ShortText<48> Sender;
  ShortText<24> Handle;
  ShortText<17> Date{kResetDate};
  ShortText<40> Title;
  std::int16_t Board = kNoBoard;  // 0 is the mail board
  std::int32_t Number = 0;
  std::int32_t BoardFirst = 0;
  std::int32_t ResTo = 0;
  // The Number the parser found it answering (ResTo as the parser left it),
  // kept by finishing before it turns ResTo into the thread's root.
  std::int32_t Answers = 0;
  std::int16_t ResCount = 0;
  bool Unread = false;
  std::int32_t LogLine = 0;

  bool IsRoot() const { return ResTo == Number; }
};

// A board and a number as one value that sorts by board, then number: what
// names an article of the table (no two entries share it once finished).
using ArticleKey = std::uint64_t;
inline ArticleKey KeyOf(std::int16_t board, std::int32_t number) {
  return (ArticleKey{static_cast<std::uint16_t>(board)} << 32) | static_cast<std::uint32_t>(number);
}

struct BoardEntry {
  std::int16_t BoardNumber = 0;
  ShortText<17> BoardId;
  ShortText<34> BoardTitle;

  bool Known() const { return !BoardTitle.empty(); }
};

class ArticleIndex {
 public:
  // The capacity of orben's own host run.
  static constexpr std::int32_t kMaxArticles = 370;
  // The capacity of a table that keeps every article of a log.
  static constexpr std::int32_t kUnbounded = std::numeric_limits<std::int32_t>::max();
  static constexpr std::int16_t kBoards = 100;  // boards 0 to 99
  static constexpr std::int16_t kReadPointers = 16;
  static constexpr std::int16_t kNoBoard = ::kNoBoard;

  explicit ArticleIndex(std::int32_t capacity = kMaxArticles) : capacity_(capacity) { Reset(); }

  // The most articles a parser keeps.
  std::int32_t Capacity() const { return capacity_; }

  // The reset of every host run: article slots, read pointers and boards.
  // ArticleCount, MaxBoard, ReadPointerCount and CurrentReadPointer are left
  // for the parser and finishing to set.
  void Reset();
  void ResetEntry(int i) { At(Slot(i)) = ArticleEntry{}; }
  void SwapEntries(int i, int j);

  // Slot i of the ArticleTable, 1 to the capacity. A table that keeps every
  // article grows to slot i, with reset entries, when a parser fills it;
  // read through a const index, a slot must be there already.
  ArticleEntry& Entry(int i) {
    if (static_cast<std::size_t>(i) > slots_) Grow(i);
    return At(Slot(i));
  }
  const ArticleEntry& Entry(int i) const { return At(Slot(i)); }

  // Board n of the BoardTable, 0 to 99.
  static bool IsBoardNumber(int n) { return n >= 0 && n < kBoards; }
  BoardEntry& Board(int n) { return boards_[BoardSlot(n)]; }
  const BoardEntry& Board(int n) const { return boards_[BoardSlot(n)]; }

  // ReadPointerList slot k, 1 to 16.
  ShortText<17>& ReadPointer(int k) { return read_pointers_[PointerSlot(k)]; }
  const ShortText<17>& ReadPointer(int k) const { return read_pointers_[PointerSlot(k)]; }

  std::int32_t ArticleCount = 0;
  std::int16_t MaxBoard = 0;
  std::int16_t ReadPointerCount = 1;
  ShortText<17> CurrentReadPointer{kResetReadPointer};

 private:
  // An index outside a table is a fault of the caller, never of the log: the
  // parsers test what a log gives them first (IsBoardNumber, Full). It
  // throws std::logic_error, so that a test sees it, and nothing is ever
  // read or written outside the tables.
  std::size_t Slot(int i) const { return Checked(i, 1, static_cast<int>(slots_), "article slot"); }
  static std::size_t BoardSlot(int n) { return Checked(n, 0, kBoards - 1, "board"); }
  static std::size_t PointerSlot(int k) { return Checked(k, 1, kReadPointers, "read pointer"); }

  // The place of `i` in a table numbered `first` to `last`.
  static std::size_t Checked(int i, int first, int last, const char* table) {
    if (i < first || i > last) [[unlikely]] OutOfRange(i, first, last, table);
    return static_cast<std::size_t>(i - first);
  }
  [[noreturn]] static void OutOfRange(int i, int first, int last, const char* table);
  // Adds reset slots up to slot i; beyond the capacity it is the fault above.
  void Grow(int i);

  // Slot place k (from 0) in its block.
  static constexpr std::size_t kBlock = 1024;
  ArticleEntry& At(std::size_t k) { return blocks_[k / kBlock][k % kBlock]; }
  const ArticleEntry& At(std::size_t k) const { return blocks_[k / kBlock][k % kBlock]; }

  std::int32_t capacity_;
  std::size_t slots_ = 0;  // the slots there are
  std::vector<std::unique_ptr<ArticleEntry[]>> blocks_;
  std::array<BoardEntry, kBoards> boards_{};
  std::array<ShortText<17>, kReadPointers> read_pointers_{};
};
