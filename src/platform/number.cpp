/*
 * Parses a number field in one pass, left to right, and returns the default, invalid Number at the
 * first thing that does not fit.
 */
#include "platform/number.h"

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Number ReadNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < field.size() && field[i] == '$') {
    hex = true;
    ++i;
  }
  if (i == field.size()) return {};
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  const int base = hex ? 16 : 10;
  std::int64_t magnitude = 0;
  for (; i < field.size(); ++i) {
    int digit = DigitValue(field[i], hex);
    if (digit < 0) return {};
    magnitude = magnitude * base + digit;
    // Tested after each digit, so the 64-bit magnitude cannot overflow however long the field is.
    // "-2147483648" passes; the same digits without the sign exceed the limit by one.
    if (magnitude > limit) return {};
  }
  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), true};
}
