/*
 * Drives ForEachLogLine over in-memory logs and records the lines it hands out with their numbers.
 * The recorder's own size decides when the table counts as full, so each test sets the limit
 * through `room` and then compares what was recorded.
 */
#include "parsers/log_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/line_reader.h"

namespace {

struct SeenLine {
  std::string text;
  std::int64_t number;
  bool operator==(const SeenLine&) const = default;
};

// Runs the loop over the reader's log, the table being full once `room` lines
// were seen.
std::vector<SeenLine> SeenLines(LineReader& reader, std::size_t room) {
  std::vector<SeenLine> seen;
  ForEachLogLine(
      reader, [&] { return seen.size() >= room; },
      [&](std::string_view line, std::int64_t number) {
        seen.push_back({std::string(line), number});
      });
  return seen;
}

TEST(LogLinesTest, NumbersEveryLineFromOneUpToTheEndOfTheFile) {
  const std::string log = "one\r\ntwo\r\rfour\x1a" "after the end\r\n";
  LineReader reader(LineReader::Bytes{log});
  const std::vector<SeenLine> expected = {{"one", 1}, {"two", 2}, {"", 3}, {"four", 4}};
  EXPECT_EQ(SeenLines(reader, 100), expected);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(LogLinesTest, ReadsThroughTheRestOnceTheTableIsFull) {
  std::string log;
  for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\r\n";
  LineReader reader(LineReader::Bytes{log});
  const std::vector<SeenLine> seen = SeenLines(reader, 3);
  const std::vector<SeenLine> expected = {{"line 1", 1}, {"line 2", 2}, {"line 3", 3}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(LogLinesTest, AFullTableFromTheStartExaminesNoLine) {
  const std::string log = "one\r\ntwo\r\n";
  LineReader reader(LineReader::Bytes{log});
  EXPECT_TRUE(SeenLines(reader, 0).empty());
  EXPECT_TRUE(reader.AtEnd());
}

TEST(LogLinesTest, AnEmptyLogExaminesNoLine) {
  LineReader reader(LineReader::Bytes{""});
  EXPECT_TRUE(SeenLines(reader, 5).empty());
}

}  // namespace
