// The read pointer setting: the user moves the CurrentReadPointer to one of
// the read-pointer dates of the log (the last slot is the earliest article
// date) or types a date, and the Unread marks are set anew for it.
#include "reader/read_pointer.h"

#include <array>
#include <string>

#include "index/article_index.h"
#include "index/finishing.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/number.h"

namespace {

constexpr std::size_t kDateLength = 17;  // YY/MM/DD hh:mm:ss

struct DateField {
  std::size_t at;
  std::int32_t low;
  std::int32_t high;
};

constexpr std::array kDateFields = {
    DateField{.at = 1, .low = 0, .high = 99},   // year
    DateField{.at = 4, .low = 1, .high = 12},   // month
    DateField{.at = 7, .low = 1, .high = 31},   // day (not checked against the month)
    DateField{.at = 10, .low = 0, .high = 23},  // hour
    DateField{.at = 13, .low = 0, .high = 59},  // minute
    DateField{.at = 16, .low = 0, .high = 59},  // second
};

struct Separator {
  std::size_t at;
  char byte;
};

constexpr std::array kDateSeparators = {
    Separator{.at = 3, .byte = '/'}, Separator{.at = 6, .byte = '/'},
    Separator{.at = 9, .byte = ' '}, Separator{.at = 12, .byte = ':'},
    Separator{.at = 15, .byte = ':'},
};

void ListReadPointers(Console& console, const ArticleIndex& index) {
  for (int k = 1; k <= index.ReadPointerCount; ++k) {
    console.WriteLine(bytes::RightAligned(k, 2) + " " + index.ReadPointer(k).str());
  }
}

// Asks until the answer is a slot number 1..K or 0 (the free entry).
int AskSlot(Console& console, const ArticleIndex& index) {
  const int count = index.ReadPointerCount;
  for (;;) {
    console.WriteLine("現在のリードポインタは" + index.CurrentReadPointer.str() + " です。");
    console.Write("どの時間にリードポインタをずらしますか？ [1] - [" + std::to_string(count) +
                  "] [0]:自由設定 >");
    Number answer = ReadNumber(console.ReadLine());
    std::int32_t v = answer.valid ? answer.value : count + 1;
    if (v >= 0 && v <= count) return v;
  }
}

void TypeReadPointer(Console& console, ArticleIndex& index) {
  console.WriteLine("リードポインタを入力して下さい。");
  console.WriteLine("例:95/04/29 12:34:56");
  console.Write("  >");
  std::string typed = console.ReadLine(kDateLength);
  if (IsValidReadPointer(typed)) {
    index.CurrentReadPointer = typed;
  } else {
    console.WriteLine("リードポインタが不正です。");
  }
}

}  // namespace

bool IsValidReadPointer(std::string_view typed) {
  for (const DateField& field : kDateFields) {
    Number n = ReadNumber(bytes::At(typed, field.at, 2));
    if (!n.valid || n.value < field.low || n.value > field.high) return false;
  }
  for (const Separator& separator : kDateSeparators) {
    if (!bytes::ByteIs(typed, separator.at, separator.byte)) return false;
  }
  return true;
}

void SetReadPointer(Console& console, ArticleIndex& index) {
  ListReadPointers(console, index);
  int slot = AskSlot(console, index);
  if (slot >= 1) {
    index.CurrentReadPointer = index.ReadPointer(slot);
  } else {
    TypeReadPointer(console, index);
  }
  console.WriteLine("リードポインタを " + index.CurrentReadPointer.str() + " に設定します。");
  MarkUnread(index);
}
