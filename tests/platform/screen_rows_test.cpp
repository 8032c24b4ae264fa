// The rows a line takes on a terminal, as the terminal wraps it: CP932 bytes
// for the byte console, the locale's widths for the UTF-8 console.
#include "platform/screen_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/utf8_console.h"
#include "support/utf8_literals.h"

namespace {

// Checks row counts against expected values by two routes: Cp932Rows works on bytes alone,
// Utf8Widths on a named locale. Times and Ascii build the lines, and the RowsCase tables feed one
// parameterised test per route. The last tests ask the consoles themselves, where the same text
// may take a different number of rows.
std::string Times(int n, std::string_view piece) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

// Needs n of zero or more: a negative count would turn into a huge size in the cast.
std::string Ascii(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

struct RowsCase {
  // Becomes part of the test's name, so it must be unique within its suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::string line;
  int columns;
  int rows;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class Cp932RowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(Cp932RowsTest, AsTheTerminalWraps) {
  EXPECT_EQ(Cp932Rows(GetParam().line, GetParam().columns), GetParam().rows);
}

// Dividing the total width by the columns is not enough. In WideNeverSplit the wide character
// cannot start in column 80, so it opens row two with 77 x after it, and the last two x need row
// three, though the widths add up to 160. In OddWidth79Wide a row of 79 holds 39 wide characters,
// so 79 of them need three rows. In LeadWithoutTrail the space is no trail byte; paired with 0x82
// it would push the count to three.
INSTANTIATE_TEST_SUITE_P(
    Lines, Cp932RowsTest,
    ::testing::Values(
        RowsCase{"Empty", "", 80, 1},
        RowsCase{"ExactWidth", Ascii(80), 80, 1},
        RowsCase{"OnePast", Ascii(81), 80, 2},
        RowsCase{"TwoRows", Ascii(160), 80, 2},
        RowsCase{"Wide88At80", Times(88, "あ"), 80, 3},
        RowsCase{"Wide88At120", Times(88, "あ"), 120, 2},
        RowsCase{"Wide40FillARow", Times(40, "あ"), 80, 1},
        RowsCase{"WideOnLastColumn", Ascii(79) + "あ", 80, 2},
        RowsCase{"WideOnLastTwo", Ascii(78) + "あ", 80, 1},
        RowsCase{"OddWidth78Wide", Times(78, "あ"), 79, 2},
        RowsCase{"OddWidth79Wide", Times(79, "あ"), 79, 3},
        RowsCase{"Kana80", Times(80, "ｱ"), 80, 1},
        RowsCase{"Kana81", Times(81, "ｱ"), 80, 2},
        RowsCase{"Escapes",
                 "\x1b[7m" + Ascii(40) + "\x1b[m\x1b[2J\x1b[H\x1b[K" + Ascii(40) + "\x1b(B", 80, 1},
        RowsCase{"Controls", "\a\b" + Ascii(80) + "\x7f\x01", 80, 1},
        RowsCase{"Tab", "\t" + Ascii(72), 80, 1},
        RowsCase{"TabPast", "\t" + Ascii(73), 80, 2},
        RowsCase{"TabNeverWraps", Ascii(79) + "\tx", 80, 1},
        RowsCase{"WideNeverSplit", Ascii(79) + "あ" + Ascii(79), 80, 3},
        RowsCase{"LoneLead", Ascii(79) + "\x82", 80, 1},
        RowsCase{"LeadWithoutTrail", Ascii(79) + "\x82 " + Ascii(79),
                 80, 2},
        RowsCase{"WiderThanTerminal", "あい", 1, 2}),
    [](const auto& instance) { return std::string(instance.param.name); });

class Utf8RowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(Utf8RowsTest, ByTheLocaleWidths) {
  Utf8Widths widths("C.UTF-8");
  // Stops here, as counts without the locale's widths would prove nothing.
  ASSERT_TRUE(widths.Usable()) << "the system has no C.UTF-8 locale";
  EXPECT_EQ(widths.Rows(GetParam().line, GetParam().columns), GetParam().rows);
}

// NarrowSign fits one row because the sign is one column wide here, not two as in CP932. The
// combining mark adds no column to a full row, while the stray byte 0xFF takes one and starts row
// two.
INSTANTIATE_TEST_SUITE_P(
    Lines, Utf8RowsTest,
    ::testing::Values(
        RowsCase{"Wide88At80", Times(88, Utf8(u8"あ")), 80, 3},
        RowsCase{"WideOnLastColumn", Ascii(79) + Utf8(u8"あ"), 80, 2},
        RowsCase{"WideOnLastTwo", Ascii(78) + Utf8(u8"あ"), 80, 1},
        RowsCase{"Kana80", Times(80, Utf8(u8"ｱ")), 80, 1},
        RowsCase{"NarrowSign", Times(80, Utf8(u8"‥")), 80, 1},
        RowsCase{"ReplacementCharacter", Times(81, Utf8(u8"\uFFFD")), 80, 2},
        RowsCase{"CombiningMark", Ascii(80) + Utf8(u8"\u0301"), 80, 1},
        RowsCase{"Escapes",
                 "\x1b[7m" + Times(40, Utf8(u8"あ")) + "\x1b[m", 80, 1},
        RowsCase{"NotUtf8", Ascii(80) + "\xff", 80, 2}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A locale that is not UTF-8, or one the system lacks, gives C.UTF-8's widths.
TEST(Utf8WidthsTest, FallsBackToCUtf8) {
  for (const char* name : {"C", "", "xx_NOWHERE.UTF-8"}) {
    Utf8Widths widths(name);
    ASSERT_TRUE(widths.Usable()) << name;
    // Forty wide characters fill the first row and the 41st starts another; at one column each,
    // all would fit in one.
    EXPECT_EQ(widths.Rows(Times(41, Utf8(u8"あ")), 80), 2) << name;
  }
}

// Each console measures the line as it shows it: the byte console by the
// CP932 bytes (a double-byte character is two columns on a Shift-JIS
// terminal), the UTF-8 console by the width of the character it writes.
TEST(ConsoleRowsTest, EachConsoleCountsWhatItShows) {
  const std::string dots = Times(60, "‥");  // 120 bytes of CP932, 60 narrow characters
  MemoryConsole bytes_console;
  EXPECT_EQ(bytes_console.Rows(dots, 80), 2);
  MemoryConsole inner;
  Utf8Console utf8_console(inner, "C.UTF-8");
  EXPECT_EQ(utf8_console.Rows(dots, 80), 1);
  EXPECT_EQ(utf8_console.Rows(Times(88, "あ"), 80), 3);
  EXPECT_EQ(utf8_console.Rows(Ascii(79) + "あ", 80), 2);
  EXPECT_TRUE(inner.output().empty());  // measuring writes nothing
}

TEST(ConsoleRowsTest, OnlyAConsoleThatPosesAsATerminalHasASize) {
  MemoryConsole inner;
  Utf8Console utf8_console(inner);
  EXPECT_FALSE(inner.Terminal());
  EXPECT_FALSE(utf8_console.Terminal());
  // Posed only after utf8_console was built, so the wrapper must pass on the inner console's
  // current answer, not one stored at construction.
  inner.PoseAsTerminal({.rows = 25, .columns = 80});
  ASSERT_TRUE(utf8_console.Terminal());
  EXPECT_EQ(utf8_console.Terminal()->rows, 25);
  EXPECT_EQ(utf8_console.Terminal()->columns, 80);
}

}  // namespace
