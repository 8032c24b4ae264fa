// Byte-range helpers in the program's own terms: positions count from 1, "the
// n bytes from position p" are cut at the end of the line, and a test that
// they equal a literal needs the same length, so a short line never matches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bytes {

// The n bytes of `line` from position p (1-based), cut at its end.
inline std::string_view At(std::string_view line, std::size_t p, std::size_t n) {
  if (p < 1 || p > line.size()) return {};
  return line.substr(p - 1, n);
}

// The bytes of `line` from position p to its end.
inline std::string_view From(std::string_view line, std::size_t p) {
  if (p < 1 || p > line.size()) return {};
  return line.substr(p - 1);
}

// The first n bytes (all of them when the text is shorter).
inline std::string_view First(std::string_view text, std::size_t n) {
  return text.substr(0, n);
}

// True when the bytes from position p equal `literal`, length included.
inline bool Is(std::string_view line, std::size_t p, std::string_view literal) {
  return At(line, p, literal.size()) == literal;
}

inline bool Begins(std::string_view line, std::string_view literal) {
  return line.substr(0, literal.size()) == literal;
}

inline bool Ends(std::string_view line, std::string_view literal) {
  return line.size() >= literal.size() &&
         line.substr(line.size() - literal.size()) == literal;
}

// True when the byte at position p is c (false past the end of the line).
inline bool ByteIs(std::string_view line, std::size_t p, char c) {
  return p >= 1 && p <= line.size() && line[p - 1] == c;
}

// Position (1-based) of the first `what` in `text`, 0 when absent.
inline std::size_t Pos(std::string_view text, std::string_view what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? 0 : at + 1;
}
inline std::size_t Pos(std::string_view text, char what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? 0 : at + 1;
}

// The bytes of `text` before the first `what` (all of it when absent).
inline std::string_view Before(std::string_view text, std::string_view what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? text : text.substr(0, at);
}
inline std::string_view Before(std::string_view text, char what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

// The bytes of `text` before the first `what`, empty when absent.
inline std::string_view BeforeOrEmpty(std::string_view text, char what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}
inline std::string_view BeforeOrEmpty(std::string_view text, std::string_view what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

// First byte of a Shift-JIS double-byte character: 0x81..0x9F or 0xE0..0xFC.
inline bool IsSjisLead(char c) {
  unsigned char b = U(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Second byte of a Shift-JIS double-byte character: 0x40..0x7E or 0x80..0xFC.
inline bool IsSjisTrail(char c) {
  unsigned char b = U(c);
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Position (1-based) of the first single-byte character c in Shift-JIS text,
// stepping over double-byte characters, whose trail byte may equal c (the
// half-width "｢" is 0xA2, the trail byte of "い" too); 0 when absent.
inline std::size_t SjisPos(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i + 1;
    if (IsSjisLead(text[i])) ++i;
  }
  return 0;
}

// The first line of a text whose lines end in CR LF, without its CR LF, taken
// off the front of `text` with it; all of `text` when it holds no CR LF.
inline std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find("\r\n");
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  return line;
}

// An ASCII letter in upper or lower case; any other byte as it is.
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters upper-cased; both bytes of a double-byte character are kept.
std::string UpperAscii(std::string_view text);

// n blanks.
inline std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A decimal number right-aligned in `width` columns (wider when it needs it).
std::string RightAligned(long long value, std::size_t width);
inline std::string RightAligned(std::string_view text, std::size_t width) {
  return text.size() >= width ? std::string(text) : Blanks(width - text.size()) + std::string(text);
}

}  // namespace bytes
