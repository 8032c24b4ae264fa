/*
 * Checks how LineReader in its default mode cuts bytes into lines, from memory and from a file
 * larger than its buffer. AllLines drains a reader through AtEnd and Next, and the tests compare
 * the list with the expected lines.
 */
#include "platform/line_reader.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// AtEnd has to be asked before each read: past the end Next gives empty strings, which look the
// same as real empty lines.
std::vector<std::string> AllLines(LineReader& reader, std::size_t max = 255) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.Next(max));
  return lines;
}

using Lines = std::vector<std::string>;

// A line feed is dropped only right after a carriage return, so "x\r\r\n" is "x" and one empty
// line. A last line without an end still counts, but an end at the very end opens no further line.
TEST(LineReaderTest, SplitsAtCarriageReturns) {
  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\r\nc", {"a\nb", "c"}},   // a lone line feed is data
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n\x1a" "b\r\n", {"a"}},   // byte 26 ends the file
      {"ab\x1a" "cd", {"ab"}},
      {"\x1a", {}},
      {"x\r\r\n", {"x", ""}},
  };
  for (Case& c : cases) {
    LineReader reader(LineReader::Bytes{c.data});
    EXPECT_TEXT_EQ(AllLines(reader), c.lines) << QuotedText(c.data);
  }
}

// The first call returns 255 of the 300 bytes and drops the other 45, so the second starts at
// "next".
TEST(LineReaderTest, CutsLongLinesAndSkipsTheirRest) {
  std::string data = std::string(300, 'x') + "\r\nnext\r\n";
  LineReader reader(LineReader::Bytes{data});
  EXPECT_EQ(reader.Next(), std::string(255, 'x'));
  EXPECT_EQ(reader.Next(), "next");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Next(), "");  // past the end: empty lines
}

TEST(LineReaderTest, ReadsFilesAcrossBufferBoundaries) {
  std::string path = ::testing::TempDir() + "line_reader_test.txt";
  std::string data;
  Lines expected;
  // The lengths vary so that line ends fall at many places around the buffer's edge. Some lines
  // pass 255 bytes and are cut, and every third ends in a lone carriage return.
  for (int i = 0; i < 40000; ++i) {
    std::string line = std::to_string(i) + std::string(i % 300, 'y');
    data += line + (i % 3 ? "\r\n" : "\r");
    expected.push_back(line.substr(0, 255));
  }
  data += std::string(LineReader::kBufferSize + 10, 'z');  // a line longer than the buffer
  expected.push_back(std::string(255, 'z'));
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the reader opens it.
  std::ofstream(path, std::ios::binary) << data;
  LineReader reader(path);
  EXPECT_TEXT_EQ(AllLines(reader), expected);
  reader.Rewind();
  reader.Skip(39999);
  EXPECT_EQ(reader.Next(), expected[39999]);
  std::remove(path.c_str());
}

}  // namespace
