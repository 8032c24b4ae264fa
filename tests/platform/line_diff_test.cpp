#include "platform/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Match = std::vector<std::ptrdiff_t>;

// The length of a longest common subsequence, the plain quadratic way.
std::size_t LcsLength(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                         : std::max(table[i - 1][j], table[i][j - 1]);
    }
  }
  return table[a.size()][b.size()];
}

// The pairs are equal lines in the order of both texts; returns how many
// there are, or -1 when they are not.
long MatchedPairs(const std::vector<int>& a, const std::vector<int>& b, const Match& match) {
  if (match.size() != b.size()) return -1;
  long pairs = 0;
  std::ptrdiff_t last = -1;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (match[j] < 0) continue;
    if (match[j] <= last || match[j] >= static_cast<std::ptrdiff_t>(a.size())) return -1;
    if (a[static_cast<std::size_t>(match[j])] != b[j]) return -1;
    last = match[j];
    ++pairs;
  }
  return pairs;
}

std::vector<int> RandomLines(std::mt19937& random, std::size_t size, int kinds) {
  std::vector<int> lines(size);
  for (int& line : lines) line = static_cast<int>(random() % static_cast<unsigned>(kinds));
  return lines;
}

TEST(LineDiffTest, SmallCases) {
  struct Case {
    std::vector<int> a, b;
    Match match;
    const char* what;
  } cases[] = {
      {{}, {}, {}, "both empty"},
      {{1, 2}, {}, {}, "all deleted"},
      {{}, {1, 2}, {-1, -1}, "all inserted"},
      {{1, 2, 3}, {1, 2, 3}, {0, 1, 2}, "the same"},
      {{1, 2, 3}, {1, 9, 3}, {0, -1, 2}, "one line changed"},
      {{1, 2, 3}, {1, 3}, {0, 2}, "one line deleted"},
      {{1, 3}, {1, 2, 3}, {0, -1, 1}, "one line inserted"},
      {{5, 5, 5}, {5, 5}, {0, 1}, "repeated lines"},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchLines(c.a, c.b), c.match) << c.what;
}

// On short random texts of few kinds of lines (many repeated lines, many
// ways to match) the match is a longest common subsequence.
TEST(LineDiffTest, FindsALongestCommonSubsequence) {
  std::mt19937 random(21);
  for (int round = 0; round < 3000; ++round) {
    const int kinds = 2 + round % 5;
    const std::vector<int> a = RandomLines(random, random() % 40, kinds);
    const std::vector<int> b = RandomLines(random, random() % 40, kinds);
    const Match match = MatchLines(a, b);
    ASSERT_EQ(MatchedPairs(a, b, match), static_cast<long>(LcsLength(a, b))) << "round " << round;
  }
}

// With almost no work allowed the parts that would cost more are matched at
// their unique lines, or not at all: still equal lines in order.
TEST(LineDiffTest, WithLittleWorkTheMatchIsStillSound) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    const std::vector<int> a = RandomLines(random, random() % 300, 2 + round % 50);
    const std::vector<int> b = RandomLines(random, random() % 300, 2 + round % 50);
    for (std::uint64_t work : {1u, 50u, 2000u}) {
      const Match match = MatchLines(a, b, {.work = work, .per_line = 1});
      EXPECT_GE(MatchedPairs(a, b, match), 0) << "round " << round << ", work " << work;
    }
  }
}

// A text of 100,000 lines with the lines every post repeats ("." and "S")
// edited at both ends and in the middle: every line not touched is matched.
TEST(LineDiffTest, ALargeTextEditedInAFewPlacesKeepsEveryOtherLine) {
  std::vector<int> a;
  for (int i = 0; i < 100000; ++i) a.push_back(i % 10 == 8 ? 1 : i % 10 == 9 ? 2 : 10 + i);
  std::vector<int> b = a;
  b[0] = 1000000;
  b[50000] = 1000001;  // a body line changed
  b.insert(b.begin() + 70009, 1);  // a "." line added
  b.erase(b.begin() + 30008);      // a "." line deleted
  b.back() = 1000002;
  const Match match = MatchLines(a, b);
  EXPECT_EQ(MatchedPairs(a, b, match), 100000 - 4);
}

// Two halves of unique lines swapped cost too much for the diff alone: the
// unique lines anchor the larger half.
TEST(LineDiffTest, ARearrangedTextIsMatchedAtItsUniqueLines) {
  std::vector<int> a, b;
  for (int i = 0; i < 60000; ++i) a.push_back(i);
  b.insert(b.end(), a.begin() + 40000, a.end());
  b.insert(b.end(), a.begin(), a.begin() + 40000);
  const Match match = MatchLines(a, b);
  EXPECT_EQ(MatchedPairs(a, b, match), 40000);
}

// Lines all reversed, none of them unique: the work is bounded, and what is
// matched is sound.
TEST(LineDiffTest, AReversedTextEndsInBoundedWork) {
  std::vector<int> a, b;
  for (int i = 0; i < 200000; ++i) a.push_back(i % 1000);
  b.assign(a.rbegin(), a.rend());
  const Match match = MatchLines(a, b, {.work = std::uint64_t{1} << 24});
  EXPECT_GE(MatchedPairs(a, b, match), 0);
}

}  // namespace
