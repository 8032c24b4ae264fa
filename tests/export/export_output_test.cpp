/*
 * Writes one-byte, 40 KiB and 200 KiB pieces through FdOutput to a temporary file and compares the
 * file with a string built alongside.
 */
#include "export/export_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Small pieces are gathered and large ones go out as they stand, in the
// order they were written.
TEST(FdOutputTest, KeepsTheOrderOfSmallAndLargePieces) {
  const std::string path = ::testing::TempDir() + "fd_output.txt";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string large(200 * 1024, 'L');
  const std::string medium(40 * 1024, 'm');
  std::string expected;
  {
    FdOutput out(fd, "writing " + path);
    for (const std::string* piece : {&medium, &large, &medium, &medium, &large}) {
      out.Write("<");
      out.Write(*piece);
      expected += "<" + *piece;
    }
    out.Write(">");
    expected += ">";
    // Gathered bytes must reach the descriptor before it is closed and the file read back.
    out.Flush();
  }
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps over half a megabyte of text out of a failure message.
  EXPECT_TRUE(written == expected);
  std::remove(path.c_str());
}

}  // namespace
