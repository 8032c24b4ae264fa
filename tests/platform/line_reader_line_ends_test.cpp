// A reader that also ends lines at a lone line feed, for files that users
// write by hand with the editors of this system.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

namespace {

using Lines = std::vector<std::string>;
constexpr auto kEitherEnd = LineReader::LineEnds::kCarriageReturnOrLineFeed;

Lines AllLines(LineReader& reader) {
  Lines lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.Next());
  return lines;
}

TEST(LineReaderLineEndsTest, ALoneLineFeedEndsALineAndCrLfStaysOneLineEnd) {
  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},  // only the line feed right after the CR is skipped
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb\x1a" "c\n", {"a", "b"}},  // byte 26 still ends the file
      {std::string(300, 'x') + "\nnext\n", {std::string(255, 'x'), "next"}},
  };
  for (const Case& c : cases) {
    LineReader reader(LineReader::Bytes{c.data}, kEitherEnd);
    EXPECT_TEXT_EQ(AllLines(reader), c.lines) << QuotedText(c.data);
  }
  // The reader of logs keeps a lone line feed as data.
  std::string log = "a\nb\r\n";
  LineReader plain(LineReader::Bytes{log});
  EXPECT_TEXT_EQ(AllLines(plain), (Lines{"a\nb"}));
}

// A log is read with carriage returns unless its first line end is a lone
// line feed: then it was converted to this system's line ends.
TEST(LineReaderLineEndsTest, ALogIsReadAsItsFirstLineEnds) {
  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\nb\nc\rd", {"a", "b\nc", "d"}},
      {"a\rb\nc\r", {"a", "b\nc"}},
      {"\nb\r", {"", "b"}},
      {"a\x1a\nb\n", {"a"}},  // nothing after byte 26 counts, its line feed neither
      {std::string(300, 'x') + "\nnext\r\n", {std::string(255, 'x'), "next"}},
  };
  for (const Case& c : cases) {
    LineReader reader(LineReader::Bytes{c.data}, LineReader::LineEnds::kLog);
    EXPECT_TEXT_EQ(AllLines(reader), c.lines) << QuotedText(c.data);
    reader.Seek(0);
    EXPECT_TEXT_EQ(AllLines(reader), c.lines) << "again: " << QuotedText(c.data);
  }
}

TEST(LineReaderLineEndsTest, SkipCountsLineFeedEndedLinesAcrossBufferBoundaries) {
  std::string path = ::testing::TempDir() + "line_reader_line_ends_test.txt";
  std::string data;
  Lines expected;
  for (int i = 0; i < 30000; ++i) {
    std::string line = std::to_string(i) + std::string(i % 200, 'y');
    data += line + (i % 2 ? "\n" : "\r\n");
    expected.push_back(line);
  }
  std::ofstream(path, std::ios::binary) << data;
  LineReader reader(path, kEitherEnd);
  EXPECT_TEXT_EQ(AllLines(reader), expected);
  reader.Seek(0);
  reader.Skip(29998);
  EXPECT_EQ(reader.Next(), expected[29998]);
  EXPECT_EQ(reader.Next(), expected[29999]);
  EXPECT_TRUE(reader.AtEnd());
  std::remove(path.c_str());
}

}  // namespace
