#include "platform/cp932_utf8_table.h"
#include "platform/utf8_console.h"
#include "support/cp932_printing.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The tables against the converter they learn from: Cp932ToUtf8 through
// iconv, bytes that are not CP932 becoming U+FFFD.
class Cp932Utf8TableTest : public ::testing::Test {
 protected:
  // The texts the two convert differently (at most a few, to print).
  std::vector<std::string> Differences(const std::vector<std::string>& texts) {
    std::vector<std::string> differ;
    for (const std::string& text : texts) {
      if (table_.Utf8(text) != Cp932ToUtf8(iconv_, text, nullptr) && differ.size() < 5) {
        differ.push_back(QuotedText(text));
      }
    }
    return differ;
  }

  Cp932Utf8Table table_;
  IconvConverter iconv_{"UTF-8", "CP932"};
};

// Every byte alone, at the end of a text and before one; every pair of
// bytes alone and between ASCII (a lead byte whose trail is a line feed, a
// pair that is no character, a pair past the eighth byte of an ASCII run).
TEST_F(Cp932Utf8TableTest, EveryByteAndEveryPairOfBytes) {
  std::vector<std::string> texts;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string b(1, static_cast<char>(byte));
    texts.insert(texts.end(), {b, "ascii" + b, b + "ascii", "\x82\xa0" + b, b + "\x82\xa0"});
  }
  EXPECT_EQ(Differences(texts), std::vector<std::string>{});
  for (int lead = 0; lead < 256; ++lead) {
    texts.clear();
    for (int trail = 0; trail < 256; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      texts.insert(texts.end(), {pair, "abcdefghi" + pair + "z"});
    }
    EXPECT_EQ(Differences(texts), std::vector<std::string>{}) << "lead byte " << lead;
  }
}

// Random texts of CP932 characters, ASCII runs, half-width katakana and
// bytes that are not CP932, cut anywhere (half a character at either end).
TEST_F(Cp932Utf8TableTest, RandomTexts) {
  std::uint64_t state = 0x243F6A8885A308D3u;
  auto random = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const std::string pieces[] = {"\x82\xa0", "\x88\x9f", "\x81\x5c", "\x87\x40", "\xed\x40", "\xfa\x40",
                                "\xf0\x40", "\xb1", "\xdf", "\x80", "\xa0", "\xfd", "\xfe", "\xff",
                                "\x81", "\x81\x7f", "\x9f\xfd", "\r", "\n", "\x1a", "\x7f", ">From ",
                                "plain ascii text", "\"\\", std::string(1, '\0')};
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::uint64_t count = random() % 40;
    for (std::uint64_t k = 0; k < count; ++k) {
      const std::uint64_t r = random();
      text += r % 4 == 0 ? std::string(1, static_cast<char>(r >> 8)) : pieces[(r >> 8) % std::size(pieces)];
    }
    texts.push_back(text.substr(std::min<std::size_t>(text.size(), random() % 3)));
  }
  EXPECT_EQ(Differences(texts), std::vector<std::string>{});
}

TEST_F(Cp932Utf8TableTest, ConvertWritesWithinItsRoom) {
  const std::string text = "\xb1\xff\x80\xb1";  // each byte three bytes of UTF-8
  std::string out(Cp932Utf8Table::Room(text.size()), '#');
  char* end = table_.Convert(text, out.data());
  EXPECT_EQ(std::string(out.data(), end), Utf8(u8"ｱ\uFFFD\uFFFDｱ"));
  EXPECT_LE(end - out.data(), static_cast<long>(out.size()));
}

}  // namespace
