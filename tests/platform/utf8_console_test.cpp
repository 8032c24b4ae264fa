/*
 * Tests Utf8Console, which wraps a byte console and translates both ways: CP932 text written to it
 * comes out as UTF-8, and UTF-8 lines typed by the user are returned as CP932. A MemoryConsole
 * stands underneath, supplying the input and recording the output. The wrapper keeps state between
 * calls, since a lead byte at the end of one Write waits for its trail byte. Tests therefore check
 * what is shown after each step, not only at the end.
 */
#include "platform/utf8_console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_error.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

// u8 literals stay UTF-8 whatever the execution character set; plain literals
const std::string kFffd = Utf8(u8"\uFFFD");

// Both helpers cut a double-byte CP932 character in two; SecondByte needs at least one byte of
// text, as substr throws when it starts past the end.
std::string FirstByte(std::string_view text) { return std::string(text.substr(0, 1)); }
std::string SecondByte(std::string_view text) { return std::string(text.substr(1, 1)); }

TEST(Utf8ConsoleTest, WritesCp932AsUtf8) {
  struct Case {
    std::vector<std::string> pieces;  // one Write each
    std::string shown;
    const char* what;
  } cases[] = {
      {{"日本語のログ"}, Utf8(u8"日本語のログ"), "double-byte text"},
      {{"ｱｲｳ･｢｣"}, Utf8(u8"ｱｲｳ･｢｣"), "half-width katakana"},
      {{"～－‥★"}, Utf8(u8"～－‥★"), "signs of the program's own texts"},
      {{"\x1b[2J\x1b[7m反転\x1b[m\x1b[A\x1b[K\t\r\n"},
       "\x1b[2J\x1b[7m" + Utf8(u8"反転") + "\x1b[m\x1b[A\x1b[K\t\r\n",
       "escapes and control bytes pass"},
      {{"C:\\LOG\\~x"}, "C:\\LOG\\~x", "backslash and tilde stay ASCII"},
      {{"日" + FirstByte("本"), SecondByte("本") + "です"}, Utf8(u8"日本です"),
       "a character split between two writes"},
      {{FirstByte("本"), SecondByte("本"), "\n"}, Utf8(u8"本\n"), "each byte in its own write"},
      {{"タイト" + FirstByte("ル") + "\n"}, Utf8(u8"タイト") + kFffd + "\n",
       "half a character before the line end"},
      {{"タイト" + FirstByte("ル"), "\n次の行\n"}, Utf8(u8"タイト") + kFffd + Utf8(u8"\n次の行\n"),
       "half a character at the end of a write, line end in the next"},
      {{FirstByte("ル") + "\x1b[m"}, kFffd + "\x1b[m", "half a character before an escape"},
      {{"A\x80" "B\xFF" "C\xA0" "D\x85\x40" "E\xFD\xFE"},
       "A" + kFffd + "B" + kFffd + "C" + kFffd + "D" + kFffd + "E" + kFffd + kFffd,
       "line noise: each bad byte or pair is one U+FFFD, the rest stays"},
  };
  for (const Case& c : cases) {
    MemoryConsole inner;
    {
      // The console is destroyed before the comparison, so anything it writes at its end counts
      // too. In the noise case seven bad bytes give six U+FFFD, because 0x85 0x40 is a well-formed
      // pair without a character and counts once.
      Utf8Console console(inner);
      for (const std::string& piece : c.pieces) console.Write(piece);
    }
    EXPECT_TEXT_EQ(inner.output(), c.shown) << c.what;
  }
}

TEST(Utf8ConsoleTest, ShowsAWaitingLeadByteBeforeReadingOrFlushing) {
  MemoryConsole inner("answer\n");
  Utf8Console console(inner);
  console.Write("名前" + FirstByte("前"));
  EXPECT_TEXT_EQ(inner.output(), Utf8(u8"名前"));
  // Waiting for an answer ends the wait for a trail byte: the prompt must be complete on screen,
  // so the lone lead byte is shown as U+FFFD first.
  console.ReadLine();
  EXPECT_TEXT_EQ(inner.output(), Utf8(u8"名前") + kFffd);

  inner.ClearOutput();
  console.Write(FirstByte("あ"));
  console.Flush();
  // The flush has already shown the lead byte, so this byte can no longer complete it, and each
  // half gives its own U+FFFD.
  console.Write(SecondByte("あ"));  // 0xA0: a trail byte alone is not CP932 either
  console.Flush();
  EXPECT_TEXT_EQ(inner.output(), kFffd + kFffd);
}

TEST(Utf8ConsoleTest, ReadsUtf8AsCp932WithTheLimitInCp932Bytes) {
  struct Case {
    std::string typed;
    std::size_t max;
    std::string answer;
    const char* what;
  } cases[] = {
      {Utf8(u8"こんにちは、ORBEN"), 255, "こんにちは、ORBEN", "double-byte and ASCII"},
      {Utf8(u8"あいう"), 4, "あい", "cut after two characters"},
      {Utf8(u8"あいう"), 3, "あ" + FirstByte("い"), "cut in the middle of a character"},
      {Utf8(u8"ｱｲｳｴｵ"), 5, "ｱｲｳｴｵ", "15 UTF-8 bytes are 5 CP932 bytes"},
      {Utf8(u8"〜"), 255, "～", "wave dash becomes the CP932 tilde"},
      {Utf8(u8"é😀x"), 255, "??x", "characters without a CP932 form"},
      {"\xFF" "abc\xE3\x81", 255, "?abc?", "bytes that are not UTF-8"},
      {Utf8(u8"はい\r"), 255, "はい", "carriage return before the line feed"},
      {"", 255, "", "empty answer"},
  };
  for (const Case& c : cases) {
    MemoryConsole inner(c.typed + "\n");
    Utf8Console console(inner);
    // The limit applies after conversion: 3 bytes hold one double-byte character and the lead byte
    // of the next, even though that splits it. Characters without a CP932 form cost one question
    // mark each.
    EXPECT_EQ(console.ReadLine(c.max), c.answer) << c.what;
  }
}

TEST(Utf8ConsoleTest, ReadsALongLineWholeBeforeCutting) {
  std::u8string typed;
  for (int i = 0; i < 200; ++i) typed += u8"あ";  // 600 UTF-8 bytes, 400 CP932 bytes
  std::string expected;
  // 127 characters are 254 bytes, and one lead byte fills the default limit of 255. Applying that
  // limit to the UTF-8 input instead would give only 85 characters.
  for (int i = 0; i < 127; ++i) expected += "あ";
  expected += FirstByte("あ");
  MemoryConsole inner(Utf8(typed) + "\nnext\n");
  Utf8Console console(inner);
  EXPECT_EQ(console.ReadLine(), expected);
  EXPECT_EQ(console.ReadLine(), "next");  // the rest of the long line was skipped
}

TEST(Utf8ConsoleTest, EndOfInputIsStillTheConsoleError) {
  MemoryConsole inner("y\n");
  Utf8Console console(inner);
  EXPECT_EQ(console.ReadCommand(), 'y');
  // The error is caught by hand because its code matters as well as its type; FAIL covers the case
  // that nothing is thrown.
  try {
    console.ReadLine();
    FAIL() << "no error at the end of input";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), RuntimeError::kConsoleEnd);
  }
}

TEST(Utf8ConsoleTest, KnowsTheNamesOfUtf8) {
  for (std::string_view name : {"UTF-8", "utf-8", "UTF8", "Utf8"}) {
    EXPECT_TRUE(NamesUtf8(name)) << name;
  }
  // Case is ignored, but the name must match as a whole: a trailing space or a mere beginning is
  // not enough.
  for (std::string_view name : {"", "SJIS", "CP932", "UTF-16", "UTF-8 ", "UTF"}) {
    EXPECT_FALSE(NamesUtf8(name)) << name;
  }
}

}  // namespace
