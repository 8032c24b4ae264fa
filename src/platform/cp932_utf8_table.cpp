#include "platform/cp932_utf8_table.h"

#include <bit>
#include <cstring>

#include "platform/bytes.h"

namespace {

constexpr std::uint32_t kReplacement = 0x03BDBFEF;  // U+FFFD: EF BF BD, three bytes
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Writes the bytes of an entry that holds one to three; the fourth byte
// written is room the caller keeps.
char* Put(char* out, std::uint32_t entry) {
  const unsigned count = entry >> 24;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &entry, 4);
  } else {
    for (unsigned i = 0; i < 3; ++i) out[i] = static_cast<char>(entry >> (8 * i));
  }
  return out + count;
}

std::uint32_t EntryOf(std::string_view utf8) {
  std::uint32_t entry = static_cast<std::uint32_t>(utf8.size()) << 24;
  for (std::size_t i = 0; i < utf8.size(); ++i) entry |= std::uint32_t{bytes::U(utf8[i])} << (8 * i);
  return entry;
}

}  // namespace

Cp932Utf8Table::Cp932Utf8Table() : pairs_(std::make_unique<std::uint32_t[]>(256 * 256)) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    single_[byte] = Ask(std::string_view(&c, 1));
    if (byte < 0x80 && single_[byte] != EntryOf(std::string_view(&c, 1))) ascii_as_is_ = false;
  }
}

// What the system's converter makes of one character: its UTF-8 bytes, or
// why there are none. A single byte that stops it as incomplete is a lead
// byte.
std::uint32_t Cp932Utf8Table::Ask(std::string_view character) {
  std::string utf8;
  std::string_view in = character;
  const IconvConverter::Stop stop = converter_.Convert(in, utf8);
  if (stop == IconvConverter::Stop::kIncomplete && character.size() == 1) return kLead << 24;
  if (stop != IconvConverter::Stop::kDone) return kNotCp932 << 24;
  if (utf8.empty() || utf8.size() > 3) return kLong << 24;
  return EntryOf(utf8);
}

std::uint32_t Cp932Utf8Table::Pair(unsigned char lead, unsigned char trail) {
  std::uint32_t& entry = pairs_[lead * 256u + trail];
  if (entry == kUnasked) {
    const char character[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    entry = Ask(std::string_view(character, 2));
  }
  return entry;
}

char* Cp932Utf8Table::ConvertSlowly(std::string_view character, char* out) {
  const std::string utf8 = Cp932ToUtf8(converter_, character, nullptr);
  std::memcpy(out, utf8.data(), utf8.size());
  return out + utf8.size();
}

// A character the tables give no bytes for: one whose UTF-8 is longer than
// an entry holds, asked again, or bytes that are not CP932, which become
// U+FFFD: a lead byte with a proper trail byte together, else one byte.
char* Cp932Utf8Table::ConvertOne(const unsigned char*& p, const unsigned char* end, char* out) {
  const auto left = static_cast<std::size_t>(end - p);
  const char* at = reinterpret_cast<const char*>(p);
  std::uint32_t entry = single_[*p];
  std::size_t size = 1;
  if (Kind(entry) == kLead && left >= 2) {
    entry = Pair(p[0], p[1]);
    size = 2;
  }
  if (Kind(entry) == kLong) {
    p += size;
    return ConvertSlowly(std::string_view(at, size), out);
  }
  p += left >= 2 && bytes::IsSjisLead(at[0]) && bytes::IsSjisTrail(at[1]) ? 2 : 1;
  return Put(out, kReplacement);
}

// Runs of bytes below 0x80 are copied eight at a time; every other
// character is one or two table lookups.
char* Cp932Utf8Table::Convert(std::string_view cp932, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = p + cp932.size();
  while (p != end) {
    const unsigned byte = *p;
    if (byte < 0x80 && ascii_as_is_) {
      for (std::uint64_t word; end - p >= 8; p += 8, out += 8) {
        std::memcpy(&word, p, 8);
        if (word & kHighBits) break;
        std::memcpy(out, &word, 8);
      }
      while (p != end && *p < 0x80) *out++ = static_cast<char>(*p++);
      continue;
    }
    std::uint32_t entry = single_[byte];
    if (Kind(entry) - 1 < 3) {
      out = Put(out, entry);
      ++p;
      continue;
    }
    if (Kind(entry) == kLead && end - p >= 2) {
      entry = pairs_[byte * 256u + p[1]];
      if (entry == kUnasked) entry = Pair(p[0], p[1]);
      if (Kind(entry) - 1 < 3) {
        out = Put(out, entry);
        p += 2;
        continue;
      }
    }
    out = ConvertOne(p, end, out);
  }
  return out;
}

std::string Cp932Utf8Table::Utf8(std::string_view cp932) {
  std::string utf8(Room(cp932.size()), '\0');
  utf8.resize(static_cast<std::size_t>(Convert(cp932, utf8.data()) - utf8.data()));
  return utf8;
}
