#include "platform/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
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

// Whatever the piece size and wherever the thread starts and stops, the
// pieces are those of reading the file piece by piece from the offset on:
// whole pieces, a shorter one where the file ends, then empty ones.
TEST(ReadAheadTest, TakesThePiecesOfAPlainReadWhetherOrNotTheThreadRuns) {
  const std::string path = ::testing::TempDir() + "read_ahead_pieces." + std::to_string(::getpid());
  const std::string bytes = Numbered(20000);
  WriteBytes(path, bytes);
  const FileDescriptor file = Open(path);
  ASSERT_TRUE(file.is_open());
  // Which pieces the thread starts before and stops after (-1: never).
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

// A read that fails ends the reading ahead: the reader gets the error as
// the piece, and a later Take tries the read again.
TEST(ReadAheadTest, AFailedReadIsThePiecesError) {
  const std::string folder = ::testing::TempDir() + "read_ahead_folder." + std::to_string(::getpid());
  std::filesystem::create_directory(folder);
  const FileDescriptor file = Open(folder);  // a folder opens, and reading it fails
  ASSERT_TRUE(file.is_open());
  for (bool thread : {false, true}) {
    const std::string setup = thread ? "read ahead" : "read when taken";
    ReadAhead ahead(file.get(), 0, 4096, "reading the folder");
    if (thread) ahead.Start();
    const OsResult failed = ahead.Take().read;
    EXPECT_EQ(failed.error, EISDIR) << setup;
    EXPECT_EQ(failed.place, "reading the folder") << setup;
    EXPECT_EQ(ahead.Take().read.error, EISDIR) << setup << ", again";
  }
  std::filesystem::remove(folder);
}

}  // namespace
