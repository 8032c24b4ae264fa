#include "platform/cp932_utf8_table.h"

#include <bit>
#include <cstring>

#include "platform/bytes.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr unsigned kCountShift = 24;
constexpr std::uint32_t kPairBit = 1u << 26;

std::uint32_t Count(std::uint32_t entry) { return entry >> kCountShift & 3; }

// Writes the bytes of an entry; the bytes written past them are room the
// caller keeps.
char* Put(char* out, std::uint32_t entry, std::uint32_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &entry, 4);
  } else {
    for (unsigned i = 0; i < 3; ++i) out[i] = static_cast<char>(entry >> (8 * i));
  }
  return out + count;
}

// The entry of a character of one to three UTF-8 bytes.
std::uint32_t EntryOf(std::string_view utf8, bool pair) {
  std::uint32_t entry = static_cast<std::uint32_t>(utf8.size()) << kCountShift | (pair ? kPairBit : 0);
  for (std::size_t i = 0; i < utf8.size(); ++i) entry |= std::uint32_t{bytes::U(utf8[i])} << (8 * i);
  return entry;
}

char* Append(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

// The rows of the bytes that are characters alone are filled at once: such
// a byte is its character whatever byte follows. The rows of lead bytes are
// filled as their pairs are met.
Cp932Utf8Table::Cp932Utf8Table() : table_(std::make_unique<std::uint32_t[]>(256 * 256)) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    single_entry_[byte] = 0;
    single_[byte] = Ask(std::string_view(&c, 1), single_entry_[byte]);
    if (byte < 0x80 && single_entry_[byte] != EntryOf(std::string_view(&c, 1), false)) {
      ascii_as_is_ = false;
    }
    if (single_[byte] != Answer::kCharacter) continue;
    std::uint32_t* row = &table_[byte * 256];
    for (unsigned next = 0; next < 256; ++next) row[next] = single_entry_[byte];
  }
}

// A single byte that stops the converter as incomplete is a lead byte.
Cp932Utf8Table::Answer Cp932Utf8Table::Ask(std::string_view character, std::uint32_t& entry) {
  std::string utf8;
  std::string_view in = character;
  const IconvConverter::Stop stop = converter_.Convert(in, utf8);
  if (stop == IconvConverter::Stop::kIncomplete && character.size() == 1) return Answer::kLead;
  if (stop != IconvConverter::Stop::kDone) return Answer::kNotCp932;
  if (utf8.empty() || utf8.size() > 3) return Answer::kLong;
  entry = EntryOf(utf8, character.size() == 2);
  return Answer::kCharacter;
}

// A character the table holds no bytes for. A pair met for the first time
// is looked up; a character whose UTF-8 is longer than an entry holds is
// converted on its own; bytes that are not CP932 become U+FFFD (a lead byte
// with a proper trail byte together, else one byte).
char* Cp932Utf8Table::ConvertOne(const unsigned char*& p, const unsigned char* end, char* out) {
  const auto left = static_cast<std::size_t>(end - p);
  const char* at = reinterpret_cast<const char*>(p);
  Answer answer = single_[p[0]];
  std::uint32_t entry = single_entry_[p[0]];
  std::size_t size = 1;
  if (answer == Answer::kLead && left >= 2) {
    size = 2;
    entry = table_[p[0] * 256u + p[1]];
    if (Count(entry) == 0) {
      answer = Ask(std::string_view(at, 2), entry);
      if (answer == Answer::kCharacter) table_[p[0] * 256u + p[1]] = entry;
    } else {
      answer = Answer::kCharacter;
    }
  }
  if (answer == Answer::kCharacter) {
    p += size;
    return Put(out, entry, Count(entry));
  }
  if (answer == Answer::kLong) {
    p += size;
    return Append(out, Cp932ToUtf8(converter_, std::string_view(at, size), nullptr));
  }
  p += left >= 2 && bytes::IsSjisLead(at[0]) && bytes::IsSjisTrail(at[1]) ? 2 : 1;
  return Append(out, kReplacement);
}

// Runs of bytes below 0x80 are copied eight at a time; every other
// character is one look at the table by the two bytes it begins with.
char* Cp932Utf8Table::Convert(std::string_view cp932, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = p + cp932.size();
  while (end - p >= 2) {
    if (p[0] < 0x80 && ascii_as_is_ && end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & kHighBits) == 0) {
        std::memcpy(out, &word, 8);
        p += 8;
        out += 8;
        continue;
      }
    }
    const std::uint32_t entry = table_[p[0] * 256u + p[1]];
    const std::uint32_t count = Count(entry);
    if (count == 0) {
      out = ConvertOne(p, end, out);
      continue;
    }
    out = Put(out, entry, count);
    // A branch, not a conditional move: the processor guesses the step (in
    // Japanese text mostly a pair) and goes on to the next character at
    // once, instead of waiting for this one's entry to come from the table.
    if (__builtin_expect((entry & kPairBit) != 0, 1)) {
      p += 2;
    } else {
      p += 1;
    }
  }
  if (p != end) out = ConvertOne(p, end, out);
  return out;
}

std::string Cp932Utf8Table::Utf8(std::string_view cp932) {
  std::string utf8(Room(cp932.size()), '\0');
  utf8.resize(static_cast<std::size_t>(Convert(cp932, utf8.data()) - utf8.data()));
  return utf8;
}
