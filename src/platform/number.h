// The program-wide number rule for numbers read from text: log fields,
// answers typed at prompts and the options number.
#pragma once

#include <cstdint>
#include <string_view>

struct Number {
  std::int32_t value = 0;  // 0 when invalid
  bool valid = false;

  // The low 16 bits as a signed 16-bit number (for fields kept to 16 bits).
  std::int16_t Low16() const { return static_cast<std::int16_t>(value); }
};

// Leading blanks are skipped, a "+" or "-" may follow, then decimal digits, or
// "$" and hexadecimal digits, up to the end of the field. Any other byte (a
// trailing blank too), an empty field or a value beyond the signed 32-bit
// range makes the number invalid, with value 0.
Number ReadNumber(std::string_view field);

// ReadNumber(field).value, for fields where invalid simply reads as 0.
inline std::int32_t NumberValue(std::string_view field) { return ReadNumber(field).value; }
inline std::int16_t Number16(std::string_view field) { return ReadNumber(field).Low16(); }
