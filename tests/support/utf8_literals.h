// UTF-8 texts in tests. Plain literals are compiled to CP932 bytes, as the
// program's texts are; a u8 literal stays UTF-8, for what the UTF-8 console
// shows, what the user's editor writes and what the export prints.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8_console.h"

// The bytes of a u8 literal.
inline std::string Utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// CP932 bytes as the UTF-8 console shows them (U+FFFD for a byte that is not CP932).
inline std::string ToUtf8(std::string_view cp932) {
  IconvConverter converter("UTF-8", "CP932");
  return Cp932ToUtf8(converter, cp932, nullptr);
}

// UTF-8 as the UTF-8 console takes it ("?" for a character without a CP932 form).
inline std::string ToCp932(std::string_view utf8) {
  IconvConverter converter("CP932", "UTF-8");
  return Utf8ToCp932(converter, utf8);
}
