#include "archive/stored_text.h"

#include "platform/bytes.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD, for bytes that are not CP932

// The lead bytes of the rows whose characters may have a second code (the
// NEC row 13, the NEC-selected and the IBM extensions) or none of their own
// in Unicode (the user-defined rows): a text with one of them is converted
// back to be sure.
bool MayNotComeBack(unsigned char lead) {
  return lead == 0x87 || (lead >= 0xED && lead <= 0xEE) || (lead >= 0xF0 && lead <= 0xFC);
}

// True when the bytes come back from their UTF-8 for certain without
// converting them back; false when that must be tried.
bool SurelyComesBack(std::string_view cp932, bool lines) {
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    if (byte == '\r' || byte == '\n') {
      const bool line_end = lines && byte == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n';
      if (!line_end) return false;
      ++i;
    } else if (bytes::IsSjisLead(cp932[i])) {
      if (MayNotComeBack(byte)) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

StoredTextMaker::StoredTextMaker() = default;

void StoredTextMaker::Convert(std::string_view cp932, std::string& utf8) {
  utf8.resize(Cp932Utf8Table::Room(cp932.size()));
  char* const end = to_utf8_.Convert(cp932, utf8.data());
  utf8.resize(static_cast<std::size_t>(end - utf8.data()));
}

bool StoredTextMaker::GivesBack(std::string_view cp932, std::string_view utf8, bool lines) {
  if (utf8.find(kReplacement) != std::string_view::npos) return false;
  if (SurelyComesBack(cp932, lines)) return true;
  return (lines ? Cp932Lines(to_cp932_, utf8) : Utf8ToCp932(to_cp932_, utf8)) == cp932;
}

void StoredTextMaker::Field(std::string_view cp932, std::string& utf8, std::string& original) {
  Convert(cp932, utf8);
  original.clear();
  if (!GivesBack(cp932, utf8, false)) original.assign(cp932);
}

void StoredTextMaker::Text(std::string_view cp932, std::string& utf8, std::string& original) {
  Convert(cp932, utf8);
  // CR LF to LF in place: the table writes a CP932 CR and LF as they are.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    utf8[kept++] = utf8[i];
  }
  utf8.resize(kept);
  original.clear();
  if (!GivesBack(cp932, utf8, true)) original.assign(cp932);
}

std::string Cp932Lines(IconvConverter& to_cp932, std::string_view utf8) {
  const std::string text = Utf8ToCp932(to_cp932, utf8);
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}
