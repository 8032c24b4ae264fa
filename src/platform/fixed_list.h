// A list of at most N items kept in place, built from a braced list: the
// rows of a constexpr table (the composer's lines of a host) hold their
// lists in one, so that the whole table is made at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

template <typename T, std::size_t N>
class FixedList {
 public:
  constexpr FixedList() = default;
  // More than N items do not compile in a constant expression.
  constexpr FixedList(std::initializer_list<T> items) {  // NOLINT: rows list their items
    if (items.size() > N) throw "too many items for a FixedList";
    for (const T& item : items) items_[size_++] = item;
  }

  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};
