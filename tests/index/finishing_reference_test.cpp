// Finishing against the passes it replaced (support/reference_finishing.h):
// the same table, entry for entry, the same counts and read pointers, for
// the table of every sample log and for random tables of every shape a
// parser could leave (copies, numbers of 0 and below, replies to later
// numbers, boards past MaxBoard, chains that answer forward in the log).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "index/article_index.h"
#include "index/finishing.h"
#include "parsers/host_kinds.h"
#include "platform/line_reader.h"
#include "support/case_name.h"
#include "support/cp932_printing.h"
#include "support/reference_finishing.h"
#include "support/sample_logs.h"

namespace {

// Every field the reader and the export read, slot by slot over the whole
// table the parser left (the removed copies included), and the counters.
void ExpectSameIndex(const ArticleIndex& fast, const ArticleIndex& reference, int slots) {
  ASSERT_EQ(fast.ArticleCount, reference.ArticleCount);
  for (int i = 1; i <= slots; ++i) {
    const ArticleEntry& a = fast.Entry(i);
    const ArticleEntry& b = reference.Entry(i);
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(a.Board, b.Board);
    EXPECT_EQ(a.Number, b.Number);
    EXPECT_EQ(a.ResTo, b.ResTo);
    EXPECT_EQ(a.BoardFirst, b.BoardFirst);
    EXPECT_EQ(a.ResCount, b.ResCount);
    EXPECT_EQ(a.Unread, b.Unread);
    EXPECT_EQ(a.LogLine, b.LogLine);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Sender, b.Sender);
    EXPECT_EQ(a.Handle, b.Handle);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(fast.ReadPointer(fast.ReadPointerCount), reference.ReadPointer(reference.ReadPointerCount));
  EXPECT_EQ(fast.CurrentReadPointer, reference.CurrentReadPointer);
}

void ExpectSameFinishing(ArticleIndex& fast, ArticleIndex& reference) {
  const int slots = fast.ArticleCount;
  const FinishCounts a = FinishIndex(fast);
  const FinishCounts b = ReferenceFinishIndex(reference);
  EXPECT_EQ(a.posts, b.posts);
  EXPECT_EQ(a.duplicates, b.duplicates);
  ExpectSameIndex(fast, reference, slots);
}

class SampleFinishingTest : public testing::TestWithParam<SampleLog> {};

TEST_P(SampleFinishingTest, FinishesAsThePassesDid) {
  const HostKind& kind = *FindHostKind(GetParam().letter);
  auto fast = std::make_unique<ArticleIndex>();
  auto reference = std::make_unique<ArticleIndex>();
  for (ArticleIndex* index : {fast.get(), reference.get()}) {
    HostCode host_type = kind.code;
    LineReader log(GetParam().Path(), LineReader::LineEnds::kLog);
    kind.read(log, host_type, *index);
  }
  ExpectSameFinishing(*fast, *reference);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFinishingTest, testing::ValuesIn(SampleLogs()),
                         [](const auto& instance) { return CaseName(instance.param.name); });

// A table as a parser could leave it, with values drawn from small ranges so
// that copies, shared targets and chains are common.
struct TableShape {
  int entries;
  int boards;   // Board from -1 to boards (some past MaxBoard)
  int numbers;  // Number from -2 to numbers
  std::uint32_t seed;
};

void PrintTo(const TableShape& shape, std::ostream* out) {
  *out << shape.entries << " entries, seed " << shape.seed;
}

void FillRandom(ArticleIndex& index, const TableShape& shape) {
  std::mt19937 random(shape.seed);
  const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  index.Reset();
  index.MaxBoard = static_cast<std::int16_t>(draw(0, shape.boards));
  index.ReadPointerCount = static_cast<std::int16_t>(draw(1, 3));
  for (int i = 1; i <= shape.entries; ++i) {
    ArticleEntry& entry = index.Entry(i);
    entry.Board = static_cast<std::int16_t>(draw(-1, shape.boards));
    entry.Number = draw(-2, shape.numbers);
    // Mostly replies to a smaller number, some roots, some to later numbers.
    const int kind = draw(0, 9);
    entry.ResTo = kind < 6 ? entry.Number - draw(1, 4) : kind < 8 ? entry.Number : draw(-2, shape.numbers);
    entry.BoardFirst = draw(0, 3);
    entry.ResCount = static_cast<std::int16_t>(draw(0, 2));
    entry.Date = "96/12/" + std::to_string(10 + draw(0, 2)) + " 10:00:0" + std::to_string(draw(0, 9));
    entry.Title = "t" + std::to_string(i);
    entry.LogLine = i;
  }
  index.ArticleCount = shape.entries;
}

class RandomFinishingTest : public testing::TestWithParam<TableShape> {};

TEST_P(RandomFinishingTest, FinishesAsThePassesDid) {
  auto fast = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  auto reference = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  FillRandom(*fast, GetParam());
  FillRandom(*reference, GetParam());
  ExpectSameFinishing(*fast, *reference);
}

// The Unread marks and response counts alone, on a table the parser left (not
// ordered, copies kept) and for a read pointer in the middle of its dates.
TEST_P(RandomFinishingTest, MarksUnreadAsThePassesDid) {
  auto fast = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  auto reference = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  for (ArticleIndex* index : {fast.get(), reference.get()}) {
    FillRandom(*index, GetParam());
    index->CurrentReadPointer = "96/12/11 10:00:05";
  }
  MarkUnread(*fast);
  ReferenceMarkUnread(*reference);
  ExpectSameIndex(*fast, *reference, fast->ArticleCount);
}

std::vector<TableShape> Shapes() {
  std::vector<TableShape> shapes = {{0, 1, 5, 1}, {1, 1, 5, 2}, {2000, 3, 900, 3}, {3000, 2, 60, 4}};
  for (std::uint32_t seed = 10; seed < 60; ++seed) {
    shapes.push_back({static_cast<int>(seed % 7) * 40 + 3, static_cast<int>(seed % 4) + 1,
                      static_cast<int>(seed % 5) * 8 + 6, seed});
  }
  return shapes;
}

INSTANTIATE_TEST_SUITE_P(Tables, RandomFinishingTest, testing::ValuesIn(Shapes()),
                         [](const auto& instance) {
                           const TableShape& s = instance.param;
                           return "Entries" + std::to_string(s.entries) + "Seed" + std::to_string(s.seed);
                         });

// Replies that each answer a later entry of the log make long walks; the
// table's own order is kept by the reference only on the small one.
TEST(FinishingScaleTest, ChainsAnsweringForwardAreFollowedToTheirEnd) {
  constexpr int kChain = 300;
  auto fast = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  auto reference = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
  for (ArticleIndex* index : {fast.get(), reference.get()}) {
    index->Reset();
    index->MaxBoard = 1;
    int slot = 0;
    // Slot k answers the number of slot k + 1: every target comes later.
    for (int k = 0; k < kChain; ++k) {
      ArticleEntry& entry = index->Entry(++slot);
      entry.Board = 1;
      entry.Number = 10 * (kChain - k) + 5;
      entry.ResTo = entry.Number - 10;
    }
    // Then replies to the head of the chain, each walking it whole.
    for (int k = 0; k < kChain; ++k) {
      ArticleEntry& entry = index->Entry(++slot);
      entry.Board = 1;
      entry.Number = 10 * kChain + 100 + k;
      entry.ResTo = 10 * kChain + 5;
    }
    index->ArticleCount = slot;
  }
  ExpectSameFinishing(*fast, *reference);
}

}  // namespace
