#include "support/cp932_printing.h"

#include <algorithm>
#include <cstdio>

#include "platform/bytes.h"
#include "platform/utf8_console.h"

namespace {

// One converter for every message of the run; the tests run in one thread.
IconvConverter& ToUtf8() {
  static IconvConverter converter("UTF-8", "CP932");
  return converter;
}

bool IsControl(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

std::string Hex(char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned char>(c));
  return text;
}

constexpr std::size_t kShownLineBytes = 200;   // the longest line shown whole
constexpr std::size_t kBytesBeforeFocus = 60;  // of a longer line, shown before its focus

// How a text is shown: lines as lines, one line, or one quoted line.
enum class Form { kLines, kLine, kQuoted };

void AppendControl(char c, Form form, std::string& out) {
  switch (c) {
    case '\n': out += form == Form::kLines ? "\n" : "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: out += Hex(c); break;
  }
}

void AppendEscaped(std::string_view utf8, Form form, std::string& out) {
  for (char c : utf8) {
    if (form == Form::kQuoted && (c == '"' || c == '\\')) out += '\\';
    out += c;
  }
}

// True when `text` holds bytes past ASCII and all of it is well-formed UTF-8:
// text the UTF-8 console wrote, or a file handed to the user's editor. CP932
// Japanese text almost never is (its lead bytes 0x81-0x9F cannot start a
// UTF-8 character, its single-byte kana cannot either).
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond_ascii = false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                     : lead >= 0xE0 && lead <= 0xEF     ? 3
                                     : lead >= 0xF0 && lead <= 0xF4     ? 4
                                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    beyond_ascii = beyond_ascii || length > 1;
    i += length;
  }
  return beyond_ascii;
}

// Converts a run without control bytes (they are never part of a CP932
// double-byte character); a byte that stops the converter is shown as \xNN.
void AppendConverted(std::string_view run, Form form, bool utf8, std::string& out) {
  if (utf8) {
    AppendEscaped(run, form, out);
    return;
  }
  while (!run.empty()) {
    std::string converted;
    IconvConverter::Stop stop = ToUtf8().Convert(run, converted);
    AppendEscaped(converted, form, out);
    if (stop == IconvConverter::Stop::kDone) break;
    out += Hex(run.front());
    run.remove_prefix(1);
  }
}

std::string Shown(std::string_view cp932, Form form) {
  bool utf8 = IsUtf8BeyondAscii(cp932);
  std::string out;
  while (!cp932.empty()) {
    std::size_t run = 0;
    while (run < cp932.size() && !IsControl(cp932[run])) ++run;
    AppendConverted(cp932.substr(0, run), form, utf8, out);
    if (run < cp932.size()) AppendControl(cp932[run++], form, out);
    cp932.remove_prefix(run);
  }
  return out;
}

// The first character boundary at or after `at`, counting from the start.
std::size_t CharacterStart(std::string_view line, std::size_t at) {
  std::size_t i = 0;
  while (i < at && i < line.size()) i += bytes::IsSjisLead(line[i]) ? 2 : 1;
  return std::min(i, line.size());
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

std::string ListingLine(char mark, std::size_t number, std::string_view line, std::size_t focus) {
  char head[24];
  std::snprintf(head, sizeof head, "  %c %5zu | ", mark, number);
  if (line.size() <= kShownLineBytes) return head + Utf8Line(line);
  std::size_t from = CharacterStart(line, focus > kBytesBeforeFocus ? focus - kBytesBeforeFocus : 0);
  std::size_t to = CharacterStart(line, from + kShownLineBytes);
  return head + std::string(from > 0 ? "..." : "") + Utf8Line(line.substr(from, to - from)) +
         (to < line.size() ? "..." : "") + " (bytes " + std::to_string(from + 1) + "-" +
         std::to_string(to) + " of " + std::to_string(line.size()) + ")";
}

std::string Utf8Text(std::string_view cp932) { return Shown(cp932, Form::kLines); }

std::string Utf8Line(std::string_view cp932) { return Shown(cp932, Form::kLine); }

std::string QuotedText(std::string_view cp932) { return "\"" + Shown(cp932, Form::kQuoted) + "\""; }

std::string QuotedTextWithSize(std::string_view cp932) {
  return QuotedText(cp932) + " (" + std::to_string(cp932.size()) +
         (cp932.size() == 1 ? " byte)" : " bytes)");
}
