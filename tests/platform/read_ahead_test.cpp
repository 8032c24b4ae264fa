#include "platform/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"
#include "support/line_reader_comparison.h"

namespace {

// A file of `size` bytes that no two pieces share.
std::string Numbered(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) bytes += std::to_string(i) + ",";
  bytes.resize(size);
  return bytes;
}

FileDescriptor Open(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// Whatever the piece size and wherever the threads start and stop, the
// pieces are those of reading the file piece by piece from the offset on:
// whole pieces, a shorter one where the file ends, then empty ones.
TEST(ReadAheadTest, TakesThePiecesOfAPlainReadWhetherOrNotTheThreadRuns) {
  const std::string path = ::testing::TempDir() + "read_ahead_pieces." + std::to_string(::getpid());
  const std::string bytes = Numbered(20000);
  WriteBytes(path, bytes);
  const FileDescriptor file = Open(path);
  ASSERT_TRUE(file.is_open());
  // Which pieces the threads start before and stop after (-1: never).
  struct Turns {
    int start;
    int stop;
  };
  const Turns kTurns[] = {{-1, -1}, {0, -1}, {0, 0}, {0, 2}, {3, 5}, {1, 1000}};
  for (std::size_t piece_size : {1, 7, 4096, 30000}) {
    for (std::uint64_t from : {std::uint64_t{0}, std::uint64_t{19999}, std::uint64_t{1234}}) {
      for (const Turns& turns : kTurns) {
        const std::string setup = "pieces of " + std::to_string(piece_size) + " from " +
                                  std::to_string(from) + ", thread from piece " +
                                  std::to_string(turns.start) + " to " + std::to_string(turns.stop);
        ReadAhead ahead(file.get(), from, piece_size, "reading the file");
        std::string read;
        for (int n = 0;; ++n) {
          if (n == turns.start) ahead.Start();
          const ReadAhead::Piece piece = ahead.Take();
          if (n == turns.stop) ahead.Stop();
          ASSERT_TRUE(piece.read.ok()) << setup;
          const std::size_t left = bytes.size() - from - read.size();
          ASSERT_EQ(piece.size, std::min(piece_size, left)) << setup << ", piece " << n;
          if (piece.size == 0) break;
          read.append(piece.data, piece.size);
        }
        EXPECT_EQ(read, bytes.substr(from)) << setup;
        EXPECT_EQ(ahead.Take().size, 0u) << setup << ", past the end";
      }
    }
  }
  std::remove(path.c_str());
}

// A file that grows while the threads read it, or after they met its end:
// a piece that came back short is taken as it was read, the pieces read
// after it are dropped (they stand where whole pieces would have put them),
// and the reading goes on from where it ended, whether each piece is then
// read when taken or the threads start again. Which pieces the threads
// read before the file grows is theirs to say: the first case runs many
// rounds.
TEST(ReadAheadTest, AFileThatGrowsIsReadOnFromWhereAShortPieceEnded) {
  const std::string path = ::testing::TempDir() + "read_ahead_grown." + std::to_string(::getpid());
  constexpr std::size_t kPiece = 4096;
  const std::string bytes = Numbered(20 * kPiece);
  const std::size_t first = 2 * kPiece + kPiece / 2;  // the file's size when the threads start
  auto read_all = [](ReadAhead& ahead, std::string& read, std::vector<std::size_t>& sizes) {
    for (ReadAhead::Piece piece = ahead.Take(); piece.size != 0; piece = ahead.Take()) {
      sizes.push_back(piece.size);
      read.append(piece.data, piece.size);
    }
  };
  for (int round = 0; round < 200; ++round) {
    WriteBytes(path, bytes.substr(0, first));
    const FileDescriptor file = Open(path);
    ASSERT_TRUE(file.is_open());
    ReadAhead ahead(file.get(), 0, kPiece, "reading the file");
    ahead.Start();
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(first);
    std::string read;
    std::vector<std::size_t> sizes;
    read_all(ahead, read, sizes);
    ASSERT_EQ(read, bytes) << "grown while read, round " << round;
  }
  for (bool start_again : {false, true}) {
    const std::string setup = start_again ? "the threads start again" : "read when taken";
    WriteBytes(path, bytes.substr(0, first));
    const FileDescriptor file = Open(path);
    ASSERT_TRUE(file.is_open());
    ReadAhead ahead(file.get(), 0, kPiece, "reading the file");
    ahead.Start();
    std::string read;
    std::vector<std::size_t> sizes;
    for (int n = 0; n < 3; ++n) {  // the third, the file's end, comes back short
      const ReadAhead::Piece piece = ahead.Take();
      sizes.push_back(piece.size);
      read.append(piece.data, piece.size);
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(first);
    if (start_again) ahead.Start();
    read_all(ahead, read, sizes);
    EXPECT_EQ(read, bytes) << setup;
    std::vector<std::size_t> expected = {kPiece, kPiece, kPiece / 2};
    expected.resize(3 + (bytes.size() - first) / kPiece, kPiece);
    expected.push_back(kPiece / 2);
    EXPECT_EQ(sizes, expected) << setup;
  }
  std::remove(path.c_str());
}

// A read that fails ends the reading ahead: the pieces before it come
// whole, the reader gets the error as the piece, and a later Take tries the
// read again. A folder fails at its first read; this program's memory, read
// as a file, fails where its pages end (a hole after them), with the
// threads already reading past it.
TEST(ReadAheadTest, AFailedReadIsThePiecesError) {
  const std::string folder = ::testing::TempDir() + "read_ahead_folder." + std::to_string(::getpid());
  std::filesystem::create_directory(folder);
  constexpr std::size_t kPiece = 4096;
  constexpr std::size_t kWhole = 16;  // pieces before the hole, as many after it
  void* pages =
      ::mmap(nullptr, 2 * kWhole * kPiece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  const std::string bytes = Numbered(kWhole * kPiece);
  std::memcpy(pages, bytes.data(), bytes.size());
  ASSERT_EQ(::munmap(static_cast<char*>(pages) + bytes.size(), kWhole * kPiece), 0);
  struct Case {
    const char* name;
    std::string path;
    std::uint64_t from;
    std::string before;  // what the pieces before the failed one hold
    int error;
  };
  const Case kCases[] = {
      {"a folder", folder, 0, "", EISDIR},  // it opens, and reading it fails
      {"memory", "/proc/self/mem", reinterpret_cast<std::uintptr_t>(pages), bytes, EIO},
  };
  for (const Case& c : kCases) {
    const FileDescriptor file = Open(c.path);
    ASSERT_TRUE(file.is_open()) << c.name;
    for (bool thread : {false, true}) {
      const std::string setup = std::string(c.name) + (thread ? ", read ahead" : ", read when taken");
      ReadAhead ahead(file.get(), c.from, kPiece, "reading the file");
      if (thread) ahead.Start();
      std::string read;
      ReadAhead::Piece piece = ahead.Take();
      for (; piece.read.ok() && piece.size == kPiece; piece = ahead.Take()) {
        read.append(piece.data, piece.size);
      }
      EXPECT_EQ(read, c.before) << setup;
      EXPECT_EQ(piece.size, 0u) << setup;
      EXPECT_EQ(piece.read.error, c.error) << setup;
      EXPECT_EQ(piece.read.place, "reading the file") << setup;
      EXPECT_EQ(ahead.Take().read.error, c.error) << setup << ", again";
    }
  }
  ::munmap(pages, bytes.size());
  std::filesystem::remove(folder);
}

}  // namespace
