// ShortText<N>: a byte string of at most N bytes kept in place, with no
// allocation. Assigning or appending more than fits keeps the first N bytes,
// even when that cuts a double-byte character in half.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

template <std::size_t N>
class ShortText {
 public:
  ShortText() = default;
  ShortText(std::string_view text) { Assign(text); }  // NOLINT: cut on assignment
  ShortText(const char* text) { Assign(text); }       // NOLINT
  ShortText(const std::string& text) { Assign(text); }  // NOLINT

  template <std::size_t M>
  ShortText(const ShortText<M>& other) { Assign(other.view()); }  // NOLINT

  ShortText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ShortText& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  ShortText& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  template <std::size_t M>
  ShortText& operator=(const ShortText<M>& other) {
    Assign(other.view());
    return *this;
  }

  void Assign(std::string_view text) {
    size_ = static_cast<Length>(std::min(text.size(), N));
    if (size_ > 0) std::memmove(data_, text.data(), size_);  // an empty view may hold no pointer
  }
  ShortText& Append(std::string_view text) {
    std::size_t n = std::min(text.size(), N - size_);
    if (n > 0) std::memmove(data_ + size_, text.data(), n);
    size_ = static_cast<Length>(size_ + n);
    return *this;
  }
  ShortText& operator+=(std::string_view text) { return Append(text); }
  void Clear() { size_ = 0; }

  std::string_view view() const { return std::string_view(data_, size_); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  template <std::size_t M>
  friend bool operator==(const ShortText& a, const ShortText<M>& b) {
    return a.view() == b.view();
  }
  // Byte order: unsigned bytes, a prefix sorts before the longer text.
  friend auto operator<=>(const ShortText& a, std::string_view b) { return a.view() <=> b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.view();
  }

 private:
  // The smallest count that holds N: the index keeps thousands of entries of
  // a few short texts each.
  using Length = std::conditional_t<(N <= UINT8_MAX), std::uint8_t,
                                    std::conditional_t<(N <= UINT16_MAX), std::uint16_t, std::size_t>>;

  char data_[N] = {};
  Length size_ = 0;
};

// The longest path the system takes. File and directory names (the log, the
// UpText, the cut and work files, the directory and program settings) are
// held in a PathText, so that they are never cut: a cut path names another
// file, possibly the log itself.
inline constexpr std::size_t kPathMax = PATH_MAX;
using PathText = ShortText<kPathMax>;
