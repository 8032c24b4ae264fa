// A model of how a terminal lays out what a program writes, to check pages
// against the terminal's rows. It follows the cursor as an xterm-like
// terminal moves it: UTF-8 characters in the widths of C.UTF-8, a row
// wrapped when a character no longer fits (a wide one goes whole onto the
// next row, and the wrap waits at the last column until a character comes),
// carriage return, line feed, tab stops every eight columns, "\e[H" home and
// "\e[A" one row up. Rows are counted from the top of the screen without
// scrolling, so a row past the bottom is a row that scrolled the top away.
//
// A page starts at the top after "\e[H" (the program clears the screen and
// puts the cursor home) and at the row the cursor goes back to with "\e[A"
// (after a continuation prompt the listing goes on over the prompt's row).
#pragma once

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_run.h"

class TerminalModel {
 public:
  explicit TerminalModel(int columns);
  ~TerminalModel();
  TerminalModel(const TerminalModel&) = delete;
  TerminalModel& operator=(const TerminalModel&) = delete;

  void Resize(int columns) { columns_ = columns; }
  void Feed(std::string_view utf8);
  // The rows of the current page up to the cursor's row, both counted.
  int PageRows() const { return row_ - page_top_ + 1; }

 private:
  void Character(int width);
  // Carries out the escape sequence at the start of `text`; returns its length.
  std::size_t Escape(std::string_view text);

  int columns_;
  int row_ = 0;
  int column_ = 0;  // columns_ while the wrap waits at the last column
  int page_top_ = 0;
  std::mbstate_t state_{};
  locale_t utf8_;
};

// Replays a run through the model (with its resizes where they came) and
// gives the rows of the page at each place where the screen shows `prompt`.
std::vector<int> PageRowsAtEach(const PtyRun& run, std::string_view prompt);
