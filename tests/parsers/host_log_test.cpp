#include "parsers/host_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "index/article_index.h"
#include "platform/line_reader.h"
#include "support/host_code_printing.h"

namespace {

struct SeenLine {
  std::string text;
  std::int64_t number;
  bool operator==(const SeenLine&) const = default;
};

// A post count that records every line it is fed.
struct RecordingCount {
  std::vector<std::string> lines;
  void Feed(std::string_view line) { lines.emplace_back(line); }
};

// A parser that records what it is fed, full once `room` lines were seen.
class RecordingParser : public ArticleSlots {
 public:
  RecordingParser(ArticleIndex& index, std::size_t room) : ArticleSlots(index), room_(room) {
    if (room == 0) slot_ = ArticleIndex::kMaxArticles + 1;
  }
  void Feed(std::string_view line, std::int64_t number) {
    seen.push_back({std::string(line), number});
    if (seen.size() >= room_) slot_ = ArticleIndex::kMaxArticles + 1;
  }
  std::vector<SeenLine> seen;

 private:
  std::size_t room_;
};

struct Fed {
  std::vector<std::string> counted;
  std::vector<SeenLine> parsed;
};

Fed FeedOf(LineReader& reader, std::size_t room, const LineFilter& filter = LineFilter::EveryLine(),
           const LineFilter& count_filter = LineFilter::EveryLine()) {
  auto index = std::make_unique<ArticleIndex>();
  RecordingCount count;
  RecordingParser parser(*index, room);
  FeedLog(reader, filter, count_filter, count, parser);
  return {count.lines, parser.seen};
}

TEST(HostLogTest, NumbersEveryLineFromOneUpToTheEndOfTheFile) {
  const std::string log = "one\r\ntwo\r\rfour\x1a" "after the end\r\n";
  LineReader reader(LineReader::Bytes{log});
  const Fed fed = FeedOf(reader, 100);
  const std::vector<SeenLine> expected = {{"one", 1}, {"two", 2}, {"", 3}, {"four", 4}};
  EXPECT_EQ(fed.parsed, expected);
  EXPECT_EQ(fed.counted, (std::vector<std::string>{"one", "two", "", "four"}));
  EXPECT_TRUE(reader.AtEnd());
}

// The post count reads on to the end of the log; the parser stops at its
// last article.
TEST(HostLogTest, OnlyThePostCountReadsOnOnceTheTableIsFull) {
  std::string log;
  for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\r\n";
  for (std::size_t room : {std::size_t{3}, std::size_t{0}}) {
    LineReader reader(LineReader::Bytes{log});
    const Fed fed = FeedOf(reader, room);
    std::vector<SeenLine> expected;
    for (std::size_t i = 1; i <= room; ++i) {
      expected.push_back({"line " + std::to_string(i), static_cast<std::int64_t>(i)});
    }
    EXPECT_EQ(fed.parsed, expected) << room;
    ASSERT_EQ(fed.counted.size(), 1000u) << room;
    EXPECT_EQ(fed.counted.back(), "line 1000");
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(HostLogTest, AnEmptyLogFeedsNoLine) {
  LineReader reader(LineReader::Bytes{""});
  const Fed fed = FeedOf(reader, 5);
  EXPECT_TRUE(fed.parsed.empty());
  EXPECT_TRUE(fed.counted.empty());
}

// A line the filter rejects goes to neither listener, but still counts in
// the line numbers; once the parser is full, the post count's own filter
// decides.
TEST(HostLogTest, LinesTheFiltersRejectGoToNeither) {
  const std::string log =
      "Apple\r\nbanana\r\n\r\nx Apple\r\ncherry\r\nAp\r\nbanana\r\nAn\r\nApricot\r\n";
  const LineFilter filter = {{1, "Apple"}, {3, "e"}};
  const LineFilter count_filter = {{1, "b"}};
  {
    LineReader reader(LineReader::Bytes{log});
    const Fed fed = FeedOf(reader, 100, filter, count_filter);
    const std::vector<SeenLine> expected = {{"Apple", 1}, {"cherry", 5}, {"Ap", 6}, {"Apricot", 9}};
    EXPECT_EQ(fed.parsed, expected);
    EXPECT_EQ(fed.counted, (std::vector<std::string>{"Apple", "cherry", "Ap", "Apricot"}));
  }
  {
    LineReader reader(LineReader::Bytes{log});
    const Fed fed = FeedOf(reader, 3, filter, count_filter);
    const std::vector<SeenLine> expected = {{"Apple", 1}, {"cherry", 5}, {"Ap", 6}};
    EXPECT_EQ(fed.parsed, expected);
    EXPECT_EQ(fed.counted, (std::vector<std::string>{"Apple", "cherry", "Ap", "banana"}));
  }
}

// A large log is read ahead while it is fed: the parser's walk stops at its
// last article with pieces read ahead, and the post count's walk goes on
// with them. Every listener gets the lines and numbers it gets from memory.
TEST(HostLogTest, ALargeLogReadAheadFeedsTheLinesItFeedsFromMemory) {
  const std::string path = ::testing::TempDir() + "host_log_large." + std::to_string(::getpid());
  std::string log;
  for (int i = 1; log.size() < LineReaderTuning{}.read_ahead_from + 100000; ++i) {
    log += (i % 7 == 0 ? "Apple " : i % 11 == 0 ? "banana " : "x ") + std::to_string(i) + "\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << log;
  const LineFilter filter = {{1, "Apple"}};
  const LineFilter count_filter = {{1, "banana"}};
  for (std::size_t room : {std::size_t{1000}, std::size_t{100000000}}) {
    LineReader memory(LineReader::Bytes{log});
    const Fed expected = FeedOf(memory, room, filter, count_filter);
    LineReader file(path);
    const Fed fed = FeedOf(file, room, filter, count_filter);
    EXPECT_EQ(fed.parsed, expected.parsed) << room;
    EXPECT_EQ(fed.counted, expected.counted) << room;
    EXPECT_TRUE(file.AtEnd());
  }
  std::remove(path.c_str());
}

// A parser that completes one article per line and records the HostType
// its Finish is given.
class CountingParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view /*line*/, std::int64_t /*line_number*/) { ++slot_; }
  void Finish(HostCode host_type) { index_.Entry(1).Title = CodeText(host_type); }
};

// Turns the code into "KTC" on a line "C".
class ChangingCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line) {
    Add(1);
    if (line == "C") host_type_ = HostCode::KTC;
  }
};

struct ChangingFamily {
  using Count = ChangingCount;
  using Parser = CountingParser;
  static constexpr LineFilter kCountFilter = LineFilter::EveryLine();
  static constexpr LineFilter kFilter = LineFilter::EveryLine();
};

// The runner starts the counters every parser shares and finishes them; the
// parser's Finish sees the code the post count settled.
TEST(HostLogTest, ReadHostLogStartsAndFinishesTheIndexCounters) {
  auto index = std::make_unique<ArticleIndex>();
  index->ReadPointerCount = 7;
  index->MaxBoard = 42;
  index->ArticleCount = -1;
  const std::string log = "a\r\nC\r\nb\r\n";
  LineReader reader(LineReader::Bytes{log});
  HostCode host_type = HostCode::KT;
  const std::int16_t posts = ReadHostLog<ChangingFamily>(reader, host_type, *index);
  EXPECT_EQ(posts, 3);
  EXPECT_EQ(host_type, HostCode::KTC);
  EXPECT_EQ(index->ArticleCount, 3);
  EXPECT_EQ(index->ReadPointerCount, 1);
  EXPECT_EQ(index->MaxBoard, 0);
  EXPECT_EQ(index->Entry(1).Title, "KTC");
}

}  // namespace
