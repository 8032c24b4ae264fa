// The digest the host run keeps of all it reads of the log: the same bytes
// give the same digest however the reads split them and whichever build of
// the loop runs; one changed byte anywhere, bytes in another order or one
// byte more give another.
#include "platform/stream_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

using Build = StreamDigest::Build;

// Bytes of no pattern the loop could take for another: a fixed sequence.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 23);
  }
  return bytes;
}

struct NamedBuild {
  Build build;
  const char* name;
};

constexpr NamedBuild kBuilds[] = {
    {Build::kPlain, "plain"}, {Build::kSse2, "SSE2"}, {Build::kAvx2, "AVX2"}, {Build::kAvx512, "AVX-512"}};

std::uint64_t DigestInPieces(Build build, const std::string& bytes, std::size_t piece) {
  StreamDigest digest(build);
  for (std::size_t at = 0; at < bytes.size(); at += piece) digest.Add(bytes.substr(at, piece));
  EXPECT_EQ(digest.length(), bytes.size());
  return digest.Value();
}

TEST(StreamDigestTest, TheSameBytesGiveTheSameDigestInAnySplitAndEveryBuild) {
  // Several blocks of 1,024 bytes and a tail, so that pieces end inside a
  // step, at a step, at a block and across blocks.
  const std::string bytes = Bytes(5 * 1024 + 37);
  const std::uint64_t whole = DigestOf(bytes);
  for (const NamedBuild& b : kBuilds) {
    for (std::size_t piece : {1, 3, 63, 64, 65, 127, 1000, 1024, 1025, 4096, 100000}) {
      EXPECT_EQ(DigestInPieces(b.build, bytes, piece), whole) << b.name << ", pieces of " << piece;
    }
    // Pieces of every size from 1 upwards, one after another.
    StreamDigest uneven(b.build);
    for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, ++piece) {
      uneven.Add(bytes.substr(at, piece));
    }
    EXPECT_EQ(uneven.Value(), whole) << b.name << ", uneven pieces";
    // Every length up to two blocks and a bit: the builds agree with the plain one.
    for (std::size_t size = 0; size <= 2100; ++size) {
      const std::string part = bytes.substr(0, size);
      StreamDigest digest(b.build);
      digest.Add(part);
      ASSERT_EQ(digest.Value(), DigestOf(part)) << b.name << ", " << size << " bytes";
    }
  }
}

TEST(StreamDigestTest, ValueCanBeAskedInBetweenAndResetStartsAgain) {
  const std::string bytes = Bytes(3000);
  StreamDigest digest;
  digest.Add(bytes.substr(0, 1500));
  EXPECT_EQ(digest.Value(), DigestOf(bytes.substr(0, 1500)));
  digest.Add(bytes.substr(1500));
  EXPECT_EQ(digest.Value(), DigestOf(bytes));
  digest.Reset();
  EXPECT_EQ(digest.length(), 0u);
  EXPECT_EQ(digest.Value(), DigestOf(""));
  digest.Add(bytes);
  EXPECT_EQ(digest.Value(), DigestOf(bytes));
}

TEST(StreamDigestTest, OneChangedByteAnywhereChangesIt) {
  const std::string bytes = Bytes(3 * 1024 + 100);
  const std::uint64_t before = DigestOf(bytes);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int flip : {0x01, 0x80, 0xFF}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      ASSERT_NE(DigestOf(changed), before) << "byte " << at << " ^ " << flip;
    }
  }
  // A zero byte more or one byte less: the tail's padding is told from bytes.
  EXPECT_NE(DigestOf(bytes + '\0'), before);
  EXPECT_NE(DigestOf(bytes.substr(0, bytes.size() - 1)), before);
  EXPECT_NE(DigestOf(std::string(1, '\0')), DigestOf(""));
  EXPECT_NE(DigestOf(std::string(64, '\0')), DigestOf(std::string(65, '\0')));
}

TEST(StreamDigestTest, TheSameBytesInAnotherOrderChangeIt) {
  const std::string bytes = Bytes(4 * 1024);
  const std::uint64_t before = DigestOf(bytes);
  // Two spans of `size` bytes at `a` and `b` trade places.
  auto swapped = [&bytes](std::size_t a, std::size_t b, std::size_t size) {
    std::string text = bytes;
    for (std::size_t i = 0; i < size; ++i) std::swap(text[a + i], text[b + i]);
    return DigestOf(text);
  };
  EXPECT_NE(swapped(0, 8, 8), before);         // two words of one step
  EXPECT_NE(swapped(0, 64, 64), before);       // two steps of one block
  EXPECT_NE(swapped(8, 64 + 8, 8), before);    // a word's place in two steps
  EXPECT_NE(swapped(0, 1024, 1024), before);   // two blocks
  EXPECT_NE(swapped(100, 2100, 500), before);  // spans at no boundary
}

}  // namespace
