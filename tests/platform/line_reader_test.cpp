#include "platform/line_reader.h"
#include "platform/stream_digest.h"
#include "support/cp932_printing.h"
#include "support/text_diff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> AllLines(LineReader& reader, std::size_t max = 255) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.Next(max));
  return lines;
}

using Lines = std::vector<std::string>;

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
// whatever the buffer size, the scanner and the way the lines are taken
// (sifted, skipped, one by one); a Seek(0) starts it again. A byte 26 ends
// the reading: the digest is of the bytes read up to the end of that
// buffer's read.
TEST(LineReaderTest, KeepsTheDigestOfAllItReadWhateverTheBufferSize) {
  const std::string path = ::testing::TempDir() + "line_reader_digest.txt";
  std::string data;
  for (int i = 0; i < 1000; ++i) data += "line " + std::to_string(i) + std::string(i % 90, 'q') + (i % 2 ? "\r\n" : "\r");
  const std::string stopped = data.substr(0, 20000) + "\x1a" + data.substr(20000);
  for (std::size_t buffer : {1, 2, 63, 64, 1000, 4096, 256 * 1024}) {
    for (bool avx2 : {true, false}) {
      const LineReaderTuning tuning{.buffer_size = buffer, .avx2 = avx2};
      const std::string setup = std::to_string(buffer) + (avx2 ? " AVX2" : " SSE2");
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
  std::remove(path.c_str());
}

// Offset() names where the next line begins, and Seek() goes on from there
// as the reader went on then, whatever the buffer size and the line ends
// (CR LF split by the end of the buffer, a log whose first line settles the
// lone line feed as a line end, lines longer than the limit, a byte 26).
TEST(LineReaderTest, SeekGoesOnFromWhereOffsetWas) {
  const std::string path = ::testing::TempDir() + "line_reader_seek.txt";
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

}  // namespace
