// CP932 bytes shown as UTF-8 in test messages, so that a failing check on
// Japanese text prints readable text instead of hex or mojibake. The text
// goes through the program's own converter (IconvConverter); a byte that is
// not CP932 is shown as \xNN and control bytes as the escapes a test would
// write for them ("\r", "\t", "\x1b"), so every byte stays visible. A text
// that is already UTF-8 (what the UTF-8 console writes) is shown as it is.
//
//   EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
//   EXPECT_EQ(entry.Title, "件名");  // ShortText prints as "件名" (4 bytes)
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_text.h"

// The text as UTF-8 lines: line feeds stay line feeds.
std::string Utf8Text(std::string_view cp932);

// The text as one UTF-8 line: a line feed shows as "\n".
std::string Utf8Line(std::string_view cp932);

// The text as one quoted UTF-8 line, escaped as a test's literal would be
// ("\n" too, and the quote and the backslash).
std::string QuotedText(std::string_view cp932);

// The same with the byte count behind it: "雑談" (4 bytes).
std::string QuotedTextWithSize(std::string_view cp932);

// The lines of a text, each with its line feed (a last line without one is
// kept too); an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text);

// One numbered line of a listing in a failure message, "  >   12 | text":
// `mark` is one character ('>' for a line pointed at, '-' and '+' in a diff,
// ' ' for context); `line` (CP932, without its line feed) is cut to about
// 200 bytes around byte `focus` when it is longer, at character boundaries.
std::string ListingLine(char mark, std::size_t number, std::string_view line,
                        std::size_t focus = 0);

// GoogleTest finds this through the argument's namespace (the global one),
// so every ShortText in a failing check prints in UTF-8.
template <std::size_t N>
void PrintTo(const ShortText<N>& text, std::ostream* out) {
  *out << QuotedTextWithSize(text.view());
}
