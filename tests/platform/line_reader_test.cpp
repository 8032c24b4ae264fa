#include "platform/line_reader.h"
#include "platform/stream_digest.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A file in the test folder that no other test process shares.
std::string TempPath(const char* name) {
  return ::testing::TempDir() + name + "." + std::to_string(::getpid()) + ".txt";
}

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
  std::string path = TempPath("line_reader_test");
  std::string data;
  Lines expected;
  for (int i = 0; i < 40000; ++i) {
    std::string line = std::to_string(i) + std::string(i % 300, 'y');
    data += line + (i % 3 ? "\r\n" : "\r");
    expected.push_back(line.substr(0, 255));
  }
  data += std::string(LineReader::kBufferSize + 10, 'z');  // a line longer than the buffer
  expected.push_back(std::string(255, 'z'));
  std::ofstream(path, std::ios::binary) << data;
  LineReader reader(path);
  EXPECT_TEXT_EQ(AllLines(reader), expected);
  reader.Seek(0);
  reader.Skip(39999);
  EXPECT_EQ(reader.Next(), expected[39999]);
  std::remove(path.c_str());
}

// The digest a reader keeps is that of every byte it read from the file,
// whatever the buffer size, the scanner, the way the lines are taken
// (filtered, skipped, one by one) and whether the walks read ahead; a Seek(0) starts it again. A byte 26 ends
// the reading: the digest is of the bytes read up to the end of that
// buffer's read.
TEST(LineReaderTest, KeepsTheDigestOfAllItReadWhateverTheBufferSize) {
  const std::string path = TempPath("line_reader_digest");
  std::string data;
  for (int i = 0; i < 1000; ++i) data += "line " + std::to_string(i) + std::string(i % 90, 'q') + (i % 2 ? "\r\n" : "\r");
  const std::string stopped = data.substr(0, 20000) + "\x1a" + data.substr(20000);
  for (std::size_t buffer : {1, 2, 63, 64, 1000, 4096, 256 * 1024}) {
    for (bool avx2 : {true, false}) {
     for (bool read_ahead : {false, true}) {
      LineReaderTuning tuning{.buffer_size = buffer, .avx2 = avx2};
      if (read_ahead) tuning.read_ahead_from = 0;
      const std::string setup =
          std::to_string(buffer) + (avx2 ? " AVX2" : " SSE2") + (read_ahead ? ", read ahead" : "");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
      LineReader reader(path, LineReader::LineEnds::kLog, tuning);
      reader.KeepDigest();
      reader.ForEachLine(LineFilter{}, [](std::string_view, std::int64_t) { return true; });
      EXPECT_EQ(reader.digest().length(), data.size()) << setup;
      EXPECT_EQ(reader.digest().Value(), DigestOf(data)) << setup;
      reader.Seek(0);
      reader.Skip(1000);
      while (!reader.AtEnd()) reader.Next();
      EXPECT_EQ(reader.digest().Value(), DigestOf(data)) << setup << ", after a Seek(0)";

      std::ofstream(path, std::ios::binary | std::ios::trunc) << stopped;
      LineReader ended(path, LineReader::LineEnds::kLog, tuning);
      ended.KeepDigest();
      ended.Skip(100000);
      const std::uint64_t read = ended.digest().length();
      EXPECT_GT(read, 20000u) << setup;
      EXPECT_LE(read, 20001 + buffer) << setup;
      EXPECT_EQ(ended.digest().Value(), DigestOf(stopped.substr(0, read))) << setup;
     }
    }
  }
  std::remove(path.c_str());
}

// Offset() names where the next line begins, and Seek() goes on from there
// as the reader went on then, whatever the buffer size and the line ends
// (CR LF split by the end of the buffer, a log whose first line settles the
// lone line feed as a line end, lines longer than the limit, a byte 26).
TEST(LineReaderTest, SeekGoesOnFromWhereOffsetWas) {
  const std::string path = TempPath("line_reader_seek");
  std::string crs;
  for (int i = 0; i < 300; ++i) crs += "line " + std::to_string(i) + std::string(i * 7 % 300, 'r') + (i % 3 ? "\r\n" : "\r");
  std::string feeds = "first\n";
  for (int i = 0; i < 300; ++i) feeds += std::to_string(i) + std::string(i % 70, 'f') + (i % 4 ? "\n" : "\r\n");
  std::string ended = crs.substr(0, 9000) + "\x1a" + crs.substr(9000);
  for (const std::string* data : {&crs, &feeds, &ended}) {
    for (std::size_t buffer : {1, 2, 63, 64, 1000, 256 * 1024}) {
      const std::string setup = QuotedText(data->substr(0, 8)) + ", buffer " + std::to_string(buffer);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << *data;
      LineReader reader(path, LineReader::LineEnds::kLog, {.buffer_size = buffer});
      std::vector<std::uint64_t> offsets;
      Lines lines;
      while (!reader.AtEnd()) {
        offsets.push_back(reader.Offset());
        lines.emplace_back(reader.Next());
      }
      const std::uint64_t end = reader.Offset();
      for (std::size_t i = 0; i < offsets.size(); i += 1 + i % 23) {
        reader.Seek(offsets[i]);
        Lines rest;
        while (!reader.AtEnd()) rest.emplace_back(reader.Next());
        EXPECT_TEXT_EQ(rest, Lines(lines.begin() + static_cast<long>(i), lines.end())) << setup << ", line " << i;
      }
      reader.Seek(end);
      EXPECT_TRUE(reader.AtEnd()) << setup;

      // The same from bytes in memory, past the end of a log cut by a byte 26 too.
      const std::size_t skipped = std::min<std::size_t>(100, lines.size());
      LineReader bytes(LineReader::Bytes{*data}, LineReader::LineEnds::kLog);
      bytes.Skip(100);
      const std::uint64_t at = bytes.Offset();
      EXPECT_EQ(at, skipped < offsets.size() ? offsets[skipped] : end) << setup;
      bytes.Skip(1000);
      bytes.Seek(at);
      EXPECT_EQ(bytes.Next(), skipped < lines.size() ? lines[skipped] : "") << setup;
    }
  }
  std::remove(path.c_str());
}

// The threads of this process.
std::size_t ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The threads once a thread that was just joined is gone: the system lists
// it for a moment after it has ended (a second at most is waited for).
std::size_t ThreadCountAfterJoins(std::size_t expected) {
  std::size_t count = ThreadCount();
  for (int i = 0; i < 1000 && count != expected; ++i) {
    const timespec millisecond{0, 1000000};
    nanosleep(&millisecond, nullptr);
    count = ThreadCount();
  }
  return count;
}

// Lines of about 100 bytes up to `size` bytes.
std::string LinesOf(std::size_t size) {
  std::string data;
  for (int i = 0; data.size() < size; ++i) data += "line " + std::to_string(i) + std::string(i % 190, 'w') + "\r\n";
  return data;
}

// A walk over a large file has threads read it ahead while it runs, and
// none is left once it is over; a small file, or a program that may run on
// one processor only, never starts one.
TEST(LineReaderTest, ReadsAheadOnAThreadOnlyWhileAWalkOverALargeFileRuns) {
  const std::string path = TempPath("line_reader_read_ahead");
  const std::uint64_t large = LineReaderTuning{}.read_ahead_from + (1 << 20);
  cpu_set_t processors;
  ASSERT_EQ(sched_getaffinity(0, sizeof processors, &processors), 0);
  const std::size_t alone = ThreadCount();
  // The most threads seen while the walk hands over its lines; it stops
  // halfway through the large file, before the threads have read it all.
  constexpr std::int64_t kHalfway = 25000;
  auto most_while_walking = [&](LineReader& reader) {
    std::size_t most = 0;
    reader.ForEachLine(LineFilter::EveryLine(), [&](std::string_view, std::int64_t number) {
      if (number % 2000 == 0) most = std::max(most, ThreadCount());
      return number < kHalfway;
    });
    return most;
  };
  struct Case {
    std::uint64_t size;
    bool one_processor;
    std::size_t threads_while_walking;
  };
  const std::size_t reading_ahead =
      alone + std::min<std::size_t>(ReadAhead::kThreads, CPU_COUNT(&processors) - 1);
  // The walk first needs a piece once the reader's own first buffer is
  // used up: the file is read ahead when at least read_ahead_from bytes
  // are left after it.
  const std::uint64_t threshold = LineReader::kBufferSize + LineReaderTuning{}.read_ahead_from;
  const Case kCases[] = {
      {large, false, reading_ahead},
      {large, true, alone},
      {large / 4, false, alone},
      {threshold, false, reading_ahead},
      {threshold - 1, false, alone},
  };
  for (const Case& c : kCases) {
    const std::string setup =
        std::to_string(c.size) + " bytes" + (c.one_processor ? " on one processor" : "");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << LinesOf(c.size).substr(0, c.size);
    if (c.one_processor) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(sched_getcpu(), &one);
      ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    }
    LineReader reader(path, LineReader::LineEnds::kLog);
    EXPECT_EQ(most_while_walking(reader), c.threads_while_walking) << setup;
    EXPECT_EQ(ThreadCountAfterJoins(alone), alone) << setup << ", after the walk";
    reader.Seek(0);
    reader.Skip(kHalfway);
    EXPECT_EQ(ThreadCountAfterJoins(alone), alone) << setup << ", after a Skip";
    ASSERT_EQ(sched_setaffinity(0, sizeof processors, &processors), 0);
  }
  std::remove(path.c_str());
}

// A log cut short or grown while a walk reads it is read as it stands when
// the reading gets there, whether or not the walk reads ahead: the threads
// are never more than a few buffers ahead of the reader. The log changes
// at once, as a truncation or an append changes it (a log written anew
// would be empty for a moment, and a thread reading ahead then would read
// that).
TEST(LineReaderTest, ALogChangedWhileAWalkReadsItIsReadAsItStandsThen) {
  const std::string path = TempPath("line_reader_changed");
  const std::string data = LinesOf(400000);
  const std::string more = LinesOf(100000);
  struct Change {
    const char* name;
    std::string after;  // what the file holds once changed
  };
  const Change kChanges[] = {{"cut short", data.substr(0, 300000)}, {"grown", data + more}};
  for (const Change& change : kChanges) {
    for (bool read_ahead : {false, true}) {
      const std::string setup = std::string(change.name) + (read_ahead ? ", read ahead" : "");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
      LineReaderTuning tuning{.buffer_size = 4096};
      if (read_ahead) tuning.read_ahead_from = 0;
      LineReader reader(path, LineReader::LineEnds::kLog, tuning);
      reader.KeepDigest();
      auto change_the_log = [&] {
        if (change.after.size() < data.size()) {
          ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(change.after.size())), 0) << setup;
        } else {
          std::ofstream(path, std::ios::binary | std::ios::app) << more;
        }
      };
      Lines lines;
      reader.ForEachLine(LineFilter::EveryLine(), [&](std::string_view line, std::int64_t number) {
        if (number == 100) change_the_log();
        lines.emplace_back(line);
        return true;
      });
      LineReader changed(LineReader::Bytes{change.after}, LineReader::LineEnds::kLog);
      EXPECT_TEXT_EQ(lines, AllLines(changed)) << setup;
      EXPECT_EQ(reader.digest().Value(), DigestOf(change.after)) << setup;
    }
  }
  std::remove(path.c_str());
}

}  // namespace
