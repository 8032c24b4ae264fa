// How many rows of a terminal a line takes. The terminal wraps a line wider
// than its columns onto the next rows, and a character two columns wide that
// does not fit on the last column goes whole onto the next row (that column
// stays empty). A line that ends exactly at the last column takes no more
// row: the line feed after it goes to the next row as usual. Escape
// sequences and control bytes take no room; a tab moves on to the next
// multiple of eight columns, never past the last one.
#pragma once

#include <locale.h>

#include <cstddef>
#include <string_view>

// The rows and columns of the terminal that standard output is.
struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// Counts the rows of one line as its characters come.
class RowCounter {
 public:
  explicit RowCounter(int columns) : columns_(columns < 1 ? 1 : columns) {}
  // A character `width` columns wide; 0 takes no room (a control, a
  // combining mark) and never wraps.
  void Character(int width);
  void Tab();
  int rows() const { return rows_; }

 private:
  int columns_;
  int column_ = 0;  // columns used on the current row; columns_ when it is full
  int rows_ = 1;
};

// The length of the escape sequence at the start of `text` (which begins
// with the escape byte 27): "\e[" with its parameters and final byte (such as
// "\e[7m"), or the escape byte, its intermediate bytes and final byte. A
// sequence cut short ends where the bytes stop fitting it.
std::size_t EscapeLength(std::string_view text);

// The rows a line of CP932 bytes takes: a double-byte character (a lead byte
// with its trail byte) two columns, every other byte one (half-width kana
// too), control bytes and escape sequences none.
int Cp932Rows(std::string_view line, int columns);

// The widths of characters as a UTF-8 terminal shows them: the width that a
// UTF-8 locale gives each character (wcwidth(3)). The locale is the one
// named when it exists and is UTF-8, else C.UTF-8; when the system has
// neither, Usable() is false.
class Utf8Widths {
 public:
  explicit Utf8Widths(const char* locale_name);
  ~Utf8Widths();
  Utf8Widths(const Utf8Widths&) = delete;
  Utf8Widths& operator=(const Utf8Widths&) = delete;

  bool Usable() const { return locale_ != locale_t{}; }
  // The rows a line of UTF-8 text takes (a character the locale cannot show
  // takes no room, a byte that is not UTF-8 one column).
  int Rows(std::string_view utf8, int columns) const;

 private:
  locale_t locale_{};
};
