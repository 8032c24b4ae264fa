/*
 * Checks the header lines and body quoting of exported mail by reading them back as a mail reader
 * would. Small decoders written here, independent of the code under test, undo Base64 and line
 * folding, and the joined result must equal the original text. Plain and quoted forms are compared
 * literally instead, since their exact spelling matters.
 */
#include "export/mail_header.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Collects six bits for each digit and puts out a byte as soon as eight are there. For "YQ==", Y
// (24) and Q (16) give twelve bits: the upper eight are 0x61, "a", and the four left over are
// dropped at "=".
std::string DecodeBase64(std::string_view text) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<unsigned>(kDigits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

// The bytes of one encoded word, "" when it is not one.
std::string WordBytes(std::string_view word) {
  // Head and tail take 12 characters, so a word of 75 leaves 63 for Base64, of which 60 are
  // usable: 45 bytes, or 15 characters of three bytes.
  constexpr std::string_view kHead = "=?UTF-8?B?";
  if (!word.starts_with(kHead) || !word.ends_with("?=")) return "";
  return DecodeBase64(word.substr(kHead.size(), word.size() - kHead.size() - 2));
}

// True when `text` is whole UTF-8 characters (no character cut at either end).
bool IsWholeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // A length of 0 marks a byte that can't start a character. A continuation byte lands there,
    // which is how a word that begins in the middle of a character is caught; one that ends too
    // early fails the size check below.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& header) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t feed; (feed = header.find('\n', from)) != std::string::npos; from = feed + 1) {
    lines.push_back(header.substr(from, feed - from));
  }
  // The rest after the last line feed is a line too, so a header that was not folded gives exactly
  // one.
  lines.push_back(header.substr(from));
  return lines;
}

// These 30 characters are 90 bytes in UTF-8, too many for one encoded word, so the text has to be
// split.
const std::string kLongJapanese = Utf8(u8"年末年始の運用についてのお知らせと保守の予定（１２月３１日）");
const std::string kFffdEnd = Utf8(u8"今日の天気のはなしですけれどもね、ほんと\uFFFD");
const std::string kHalfWidth = Utf8(u8"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ");

TEST(MailHeaderTest, EncodedWordsHoldWholeCharactersAndGiveTheTextBack) {
  for (const std::string& text : {kLongJapanese, kFffdEnd, kHalfWidth, std::string(200, 'a'),
                                  Utf8(u8"a\u00e9"), std::string("x")}) {
    // 75 is the full length of a word, 66 is what remains of it after "Subject: ", and 20 leaves
    // room for only 8 Base64 digits, or 6 bytes. The smaller limit holds for the first word alone;
    // later ones may use all 75.
    for (std::size_t first_max : {std::size_t{75}, std::size_t{66}, std::size_t{20}}) {
      std::vector<std::string> words = EncodedWords(text, first_max);
      std::string joined;
      for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_LE(words[i].size(), i == 0 ? first_max : 75) << words[i];
        std::string bytes = WordBytes(words[i]);
        EXPECT_FALSE(bytes.empty()) << words[i];
        EXPECT_TRUE(IsWholeUtf8(bytes)) << words[i];
        joined += bytes;
      }
      EXPECT_EQ(joined, text) << first_max;
    }
  }
  EXPECT_TRUE(EncodedWords("").empty());
}

// Readers strip blanks at the ends of a value and decode anything that looks like an encoded word,
// so such values must be encoded even when they are pure ASCII.
TEST(MailHeaderTest, UnstructuredHeadersStayPlainOnlyWhenReadersKeepThem) {
  struct Case {
    std::string value;
    bool plain;
  } cases[] = {
      {"Re(1230) today", true},
      {"", true},
      {"a  b", true},  // inner blanks are kept by readers
      {" leading blank", false},
      {"trailing blank ", false},
      {"looks =?like?= a word", false},
      {"tab\there", false},
      {kLongJapanese, false},
      {kFffdEnd, false},
  };
  for (const Case& c : cases) {
    std::string header = UnstructuredHeader("Subject", c.value);
    if (c.plain) {
      EXPECT_EQ(header, "Subject: " + c.value);
      continue;
    }
    std::vector<std::string> lines = Lines(header);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // 76 is the fold blank plus a word of 75.
      EXPECT_LE(lines[i].size(), 76u) << lines[i];
      std::string_view word = lines[i];
      word.remove_prefix(i == 0 ? std::string_view("Subject: ").size() : 1);  // the fold blank
      // Readers ignore the white space between neighbouring encoded words, so the words are joined
      // with nothing between them; a blank of the text itself must be inside a word.
      joined += WordBytes(word);
    }
    EXPECT_EQ(joined, c.value);
  }
}

// Simple words stay bare, brackets and quotes force a quoted string with a backslash before each
// quote and backslash, and non-ASCII handles become encoded words. An empty handle leaves only the
// address in angle brackets.
TEST(MailHeaderTest, FromHeaderNamesTheHandleInAFormReadersTakeBack) {
  struct Case {
    std::string handle;
    std::string header;  // "" : encoded words, checked by decoding
  } cases[] = {
      {"", "From: <USR00012@kt.invalid>"},
      {"mizuki", "From: mizuki <USR00012@kt.invalid>"},
      {"Mizu Ki", "From: Mizu Ki <USR00012@kt.invalid>"},
      {"[mizuki]", "From: \"[mizuki]\" <USR00012@kt.invalid>"},
      {"say \"hi\\\"", "From: \"say \\\"hi\\\\\\\"\" <USR00012@kt.invalid>"},
      {Utf8(u8"[みずき]"), ""},
      {kLongJapanese, ""},
  };
  for (const Case& c : cases) {
    std::string header = FromHeader(c.handle, "USR00012@kt.invalid");
    if (!c.header.empty()) {
      EXPECT_EQ(header, c.header);
      continue;
    }
    ASSERT_TRUE(header.ends_with(" <USR00012@kt.invalid>")) << header;
    // The address holds no blank, so the last blank is the one before "<", and cutting there
    // leaves the encoded handle alone.
    std::vector<std::string> lines = Lines(header.substr(0, header.rfind(' ')));
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 76u) << lines[i];
      std::string_view word = lines[i];
      word.remove_prefix(i == 0 ? std::string_view("From: ").size() : 1);
      joined += WordBytes(word);
    }
    EXPECT_EQ(joined, c.handle);
  }
}

// In an mbox file a line starting with "From " begins the next message. Lines that already have
// ">" before "From " get another one too, so a reader that takes one off restores both "From x"
// and ">From x". The blank after "From", its capital F and an unbroken run of ">" are all needed
// for a match.
TEST(MailHeaderTest, BodyLinesThatCouldStartAMessageGetOneMoreQuote) {
  struct Case {
    const char* line;
    const char* quoted;
  } cases[] = {
      {"From here on", ">From here on"},
      {">From here on", ">>From here on"},
      {">>>From x", ">>>>From x"},
      {"From ", ">From "},
      {"From", "From"},
      {"From:", "From:"},
      {"from here", "from here"},
      {" From here", " From here"},
      {">> From", ">> From"},
      {">>>", ">>>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteMboxLine(c.line), c.quoted) << c.line;
}

}  // namespace
