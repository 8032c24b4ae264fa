#include "export/mail_header.h"

#include <algorithm>
#include <cstdint>

#include "export/mail_address.h"

namespace {

constexpr std::string_view kWordHead = "=?UTF-8?B?";
constexpr std::string_view kWordTail = "?=";
constexpr std::size_t kWordMax = 75;
// A line of a header that holds encoded words is at most 76 characters long.
constexpr std::size_t kLineMax = 76;
constexpr std::string_view kFold = "\n ";  // the mbox has line-feed line ends

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) group |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (i + 2 < data.size()) group |= static_cast<unsigned char>(data[i + 2]);
    out += kBase64[group >> 18 & 63];
    out += kBase64[group >> 12 & 63];
    out += i + 1 < data.size() ? kBase64[group >> 6 & 63] : '=';
    out += i + 2 < data.size() ? kBase64[group & 63] : '=';
  }
  return out;
}

// The UTF-8 bytes a word of at most `word_max` characters holds: Base64
// writes 4 characters for every 3 bytes. At least 6 bytes, room for any one
// character, so that a word never comes out empty.
std::size_t WordBytes(std::size_t word_max) {
  std::size_t room = word_max > kWordHead.size() + kWordTail.size()
                         ? word_max - kWordHead.size() - kWordTail.size()
                         : 0;
  return std::max<std::size_t>(room / 4 * 3, 6);
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Texts a reader would change: blanks at either end are dropped by many
// readers, and "=?" may be taken for the start of an encoded word.
bool ReadsBackChanged(std::string_view text) {
  if (text.empty()) return false;
  return text.front() == ' ' || text.back() == ' ' || text.find("=?") != std::string_view::npos;
}

// Atoms separated by single blanks.
bool IsPhraseOfAtoms(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && text[i - 1] != ' ') continue;
    if (!IsAtomCharacter(text[i])) return false;
  }
  return true;
}

std::string QuotedString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Encoded words after `head` ("Subject: "), one per line.
std::string FoldedWords(std::string_view head, std::string_view utf8) {
  std::string out(head);
  std::size_t first_max = kLineMax > head.size() ? kLineMax - head.size() : 0;
  bool first = true;
  for (const std::string& word : EncodedWords(utf8, first_max)) {
    if (!first) out += kFold;
    out += word;
    first = false;
  }
  return out;
}

std::size_t LastLineLength(std::string_view text) {
  std::size_t fold = text.rfind('\n');
  return fold == std::string_view::npos ? text.size() : text.size() - fold - 1;
}

}  // namespace

std::vector<std::string> EncodedWords(std::string_view utf8, std::size_t first_word_max) {
  std::vector<std::string> words;
  std::size_t word_max = first_word_max;
  while (!utf8.empty()) {
    std::size_t n = std::min(WordBytes(word_max), utf8.size());
    // Back up to the start of a character; a byte run that is not UTF-8
    // (never handed in) is cut where it stands.
    std::size_t cut = n;
    while (cut > 0 && cut < utf8.size() && IsUtf8Continuation(utf8[cut])) --cut;
    if (cut > 0) n = cut;
    words.push_back(std::string(kWordHead) + Base64(utf8.substr(0, n)) + std::string(kWordTail));
    utf8.remove_prefix(n);
    word_max = kWordMax;
  }
  return words;
}

std::string UnstructuredHeader(std::string_view name, std::string_view utf8) {
  std::string head = std::string(name) + ": ";
  if (IsPrintableAscii(utf8) && !ReadsBackChanged(utf8)) return head + std::string(utf8);
  return FoldedWords(head, utf8);
}

std::string FromHeader(std::string_view handle_utf8, std::string_view address) {
  const std::string angle_address = "<" + std::string(address) + ">";
  if (handle_utf8.empty()) return "From: " + angle_address;
  if (handle_utf8.find("=?") == std::string_view::npos && IsPhraseOfAtoms(handle_utf8)) {
    return "From: " + std::string(handle_utf8) + " " + angle_address;
  }
  if (IsPrintableAscii(handle_utf8) && !ReadsBackChanged(handle_utf8)) {
    return "From: " + QuotedString(handle_utf8) + " " + angle_address;
  }
  std::string header = FoldedWords("From: ", handle_utf8);
  bool fits = LastLineLength(header) + 1 + angle_address.size() <= kLineMax;
  return header + (fits ? " " : std::string(kFold)) + angle_address;
}

bool NeedsMboxQuote(std::string_view line) {
  const std::size_t quotes = line.find_first_not_of('>');
  return quotes != std::string_view::npos && line.substr(quotes).starts_with("From ");
}

std::string QuoteMboxLine(std::string_view line) {
  return NeedsMboxQuote(line) ? ">" + std::string(line) : std::string(line);
}
