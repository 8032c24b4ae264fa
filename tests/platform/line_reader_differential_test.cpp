// The vector line scanner against the reader it replaced: on the same bytes,
// under the same calls (filtered lines included), every line and every
// AtEnd() must be the same, from memory and from files read through small
// buffers (read ahead on a thread or not), with the AVX2 and the SSE2
// scanner, in every line-end mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/line_reader_comparison.h"

namespace {

using Calls = std::vector<ReaderCall>;
constexpr ReaderCall::Kind kNext = ReaderCall::kNext;
constexpr ReaderCall::Kind kSkip = ReaderCall::kSkip;
constexpr ReaderCall::Kind kRewind = ReaderCall::kRewind;
constexpr ReaderCall::Kind kEach = ReaderCall::kEach;
constexpr ReaderCall::Kind kSift = ReaderCall::kSift;
constexpr std::int64_t kAll = INT64_MAX;

constexpr LineReader::LineEnds kModes[] = {LineReader::LineEnds::kCarriageReturn,
                                           LineReader::LineEnds::kCarriageReturnOrLineFeed,
                                           LineReader::LineEnds::kLog};

// Both scanners, from memory and from a file through each buffer size, and
// from a file read ahead by every walk through each of `read_ahead_sizes`.
std::vector<ReaderSetup> Setups(const std::vector<std::size_t>& buffer_sizes,
                                const std::vector<std::size_t>& read_ahead_sizes) {
  std::vector<ReaderSetup> setups;
  for (bool avx2 : {true, false}) {
    setups.push_back({.from_file = false, .avx2 = avx2});
    for (std::size_t size : buffer_sizes) {
      setups.push_back({.from_file = true, .buffer_size = size, .avx2 = avx2});
    }
    for (std::size_t size : read_ahead_sizes) {
      setups.push_back({.from_file = true, .buffer_size = size, .avx2 = avx2, .read_ahead = true});
    }
  }
  return setups;
}
std::vector<ReaderSetup> Setups(const std::vector<std::size_t>& buffer_sizes) {
  return Setups(buffer_sizes, buffer_sizes);
}

// The call patterns every input is read with (then each is read to its end).
const std::vector<Calls> kCallPatterns = {
    {},
    {{kNext, 1}, {kSkip, 1}, {kNext, 0}, {kSkip, 2}, {kNext, 3}, {kRewind, 0}, {kSkip, 3}},
    {{kSkip, 0}, {kSkip, -1}, {kNext, 5000}, {kSkip, kAll}, {kNext, 255}, {kRewind, 0}},
    {{kNext, 2}, {kNext, 2}, {kRewind, 0}, {kNext, 4096}, {kSkip, 1}, {kSkip, 5}},
    {{kEach, 1}, {kNext, 3}, {kEach, 2}, {kSkip, 1}, {kEach, 5}, {kRewind, 0}, {kEach, kAll}},
    {{kSift, 2, 0}, {kNext, 3}, {kSift, 1, 1}, {kSkip, 1}, {kSift, 4, 2}, {kRewind, 0},
     {kSift, kAll, 0}, {kRewind, 0}, {kSift, kAll, 1}},
};

// Compares the readers on `bytes` in every line-end mode and setup, under
// every pattern.
void ExpectSameLines(const std::string& bytes, const std::vector<ReaderSetup>& setups,
                     const std::vector<Calls>& patterns = kCallPatterns) {
  // A new file each time (writing over a file just written may wait for the
  // disk), and one of this process: CTest runs the tests side by side.
  static int files = 0;
  const std::string path = ::testing::TempDir() + "line_reader_differential." +
                           std::to_string(::getpid()) + "." + std::to_string(++files);
  WriteBytes(path, bytes);
  for (LineReader::LineEnds ends : kModes) {
    for (const Calls& calls : patterns) {
      const ReaderComparison comparison(bytes, ends, calls, path);
      for (const ReaderSetup& setup : setups) {
        const std::string difference = comparison.Check(setup);
        EXPECT_EQ(difference, "") << "bytes: " << Shown(bytes);
        if (!difference.empty()) break;
      }
    }
  }
  std::remove(path.c_str());
}

TEST(LineReaderDifferentialTest, TrickyInputs) {
  const std::string kInputs[] = {
      "", "\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n", "\x1a", "a", "a\r", "a\n", "\r\n\r\n",
      "\n\r\n", "a\r\r\n\n", "a\rb\nc\r\nd", "\nb\r", "a\x1a\r\n", "\r\x1a\n", "a\r\x1a",
      "a\r\n\x1a", "\r\x1a", "ab\x1a" "cd\r", "\x1a\r\n", "a\r\n\x1a\x1a", "\r\r\n\n\r",
      "\n\r\r\n\n", std::string(300, 'x') + "\r\nnext\r\n", std::string(300, 'x') + "\nnext\n",
      std::string(5000, 'y') + "\r" + std::string(70, 'z'),
      std::string(63, 'a') + "\r\n" + std::string(62, 'b') + "\r\n\r",
      std::string(64, 'a') + "\n" + std::string(63, 'b') + "\r",
      std::string(127, '\r') + "\n" + std::string(129, '\n'),
      std::string(200, '\n') + "\r",
  };
  const std::vector<ReaderSetup> setups = Setups({1, 2, 3, 64, 65, 1000});
  for (const std::string& bytes : kInputs) ExpectSameLines(bytes, setups);
}

// A line end of every kind (and a byte 26) at every place around the ends of
// small buffers and of the scanner's 64-byte blocks, after an opening line
// whose own end kind differs, so that logs settle either way.
TEST(LineReaderDifferentialTest, LineEndsAtEveryBufferBoundary) {
  const std::string kEnds[] = {"\r", "\n", "\r\n", "\n\r", "\r\r\n", "\x1a", "\r\x1a", "\n\x1a"};
  // Reading ahead splits the file into the same pieces: the other tests read ahead.
  const std::vector<ReaderSetup> setups = Setups({7, 64, 100}, {});
  const std::vector<Calls> patterns = {
      {}, {{kSkip, 1}, {kNext, 4}, {kSkip, 1}}, {{kSift, 2, 0}, {kSift, kAll, 1}}};
  for (const char* opening : {"", "o\r\n", "o\n"}) {
    for (const std::string& end : kEnds) {
      for (std::size_t at = 0; at <= 135; ++at) {
        const std::string bytes = opening + std::string(at, 'x') + end + "y\r\nz\nw";
        ExpectSameLines(bytes, setups, patterns);
      }
    }
  }
}

// Many short lines: more line ends than the table holds at once, and Skip
// counts that end inside it, beyond it and past the end of the file.
TEST(LineReaderDifferentialTest, SkipCountsAcrossTheTable) {
  std::string bytes;
  const char* const kEnds[] = {"\r", "\r\n", "\n", ""};
  for (int i = 0; i < 6000; ++i) bytes += std::string(i % 5, 'a') + kEnds[i % 7 % 4];
  bytes += std::string(3000, '\r') + std::string(3000, '\n');  // a full table
  const std::vector<Calls> patterns = {
      {{kSkip, 1023}, {kNext, 9}, {kSkip, 1024}, {kNext, 9}, {kSkip, 3000}, {kNext, 9}},
      {{kSkip, 6000}, {kNext, 9}, {kSkip, 1022}, {kNext, 9}, {kSkip, 1023}, {kNext, 9}},
      {{kNext, 9}, {kSkip, 5000}, {kNext, 1}, {kRewind, 0}, {kSkip, 7000}},
      {{kSkip, 1}, {kSkip, 2047}, {kNext, 0}, {kSkip, kAll}},
      {{kEach, 1023}, {kNext, 9}, {kEach, 1025}, {kSkip, 3}, {kEach, 3000}, {kEach, kAll}},
      {{kSift, 1023, 0}, {kNext, 9}, {kSift, 2000, 1}, {kSkip, 3}, {kSift, kAll, 0}},
  };
  ExpectSameLines(bytes, Setups({4096, 100000, LineReader::kBufferSize}), patterns);
}

// Lines longer than the buffer, than 4096 bytes and than one scan (1 MiB).
TEST(LineReaderDifferentialTest, LongLines) {
  const std::string kInputs[] = {
      std::string((1 << 20) + 100, 'l') + "\r\nshort\r\n" + std::string(5000, 'm') + "\n",
      "a\n" + std::string(300000, 'l') + "\r\n\x1a",
  };
  const std::vector<Calls> patterns = {
      {}, {{kNext, 5000}, {kSkip, 1}, {kNext, 4095}}, {{kSift, 2, 0}, {kSift, kAll, 1}}};
  for (const std::string& bytes : kInputs) {
    ExpectSameLines(bytes, Setups({1000, LineReader::kBufferSize}), patterns);
  }
}

// Random bytes, mostly line ends, under random calls.
TEST(LineReaderDifferentialTest, RandomBytesAndCalls) {
  std::mt19937 random(20240615);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::int64_t kMaxes[] = {0, 1, 2, 5, 64, 255, 4096, 5000};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int length = below(round % 10 == 0 ? 3000 : 300);
    while (static_cast<int>(bytes.size()) < length) {
      const int pick = below(100);
      if (pick < 30) {
        bytes += '\r';
      } else if (pick < 55) {
        bytes += '\n';
      } else if (pick < 56) {
        bytes += '\x1a';
      } else if (pick < 58) {
        bytes += std::string(static_cast<std::size_t>(below(300)), 'r');
      } else {
        bytes += static_cast<char>(below(256));
      }
    }
    Calls calls;
    for (int i = below(12); i > 0; --i) {
      const int pick = below(14);
      if (pick < 5) {
        calls.push_back({kNext, kMaxes[below(8)]});
      } else if (pick < 9) {
        calls.push_back({kSkip, below(6) - 1});
      } else if (pick < 11) {
        calls.push_back({kEach, 1 + below(6)});
      } else if (pick < 13) {
        calls.push_back({kSift, 1 + below(20), below(kComparisonFilters)});
      } else {
        calls.push_back({kRewind, 0});
      }
    }
    const std::size_t buffer = 1 + static_cast<std::size_t>(below(200));
    ExpectSameLines(bytes, Setups({buffer}), {calls});
  }
}

}  // namespace
