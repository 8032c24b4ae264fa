// CP932 bytes as UTF-8 through tables, for texts too long to hand to iconv(3)
// piece by piece (the export converts every line of a log). The system's
// converter is asked once for every single byte, when the table is made, and
// once for every double-byte character, when a text first holds it; its
// answers are kept, so that a whole line is converted by one walk through
// the tables. The result is exactly what Cp932ToUtf8 (platform/utf8_console.h,
// without a held byte) gives for the same bytes: bytes that are not CP932
// become U+FFFD, a lead byte with a proper trail byte as one character,
// anything else one byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/utf8_console.h"

class Cp932Utf8Table {
 public:
  // Throws the run-time error when the system has no such conversion.
  Cp932Utf8Table();

  // The room Convert needs for `size` CP932 bytes.
  static constexpr std::size_t Room(std::size_t size) { return 4 * size + 4; }
  // Writes the UTF-8 form of `cp932` at `out`, which has Room(cp932.size())
  // bytes, and returns the end of what it wrote.
  char* Convert(std::string_view cp932, char* out);
  // The UTF-8 form of `cp932`.
  std::string Utf8(std::string_view cp932);

 private:
  // An entry of the table is what the two bytes at hand begin with: the
  // UTF-8 bytes of one character in its low three bytes (in memory order),
  // their count in the next two bits, and in the bit above them whether the
  // character took both bytes or only the first. A count of 0 leaves the
  // character to ConvertOne: a pair not looked up yet, bytes that are not
  // CP932, a character longer than an entry holds.
  // What the system's converter makes of one character.
  enum class Answer { kCharacter, kLead, kNotCp932, kLong };
  Answer Ask(std::string_view character, std::uint32_t& entry);
  char* ConvertOne(const unsigned char*& p, const unsigned char* end, char* out);

  IconvConverter converter_{"UTF-8", "CP932"};
  std::unique_ptr<std::uint32_t[]> table_;  // first byte * 256 + second byte
  Answer single_[256];                      // what each byte alone is
  std::uint32_t single_entry_[256];         // and its entry, for a byte at the end
  bool ascii_as_is_ = true;                 // bytes below 0x80 are their own UTF-8
};
