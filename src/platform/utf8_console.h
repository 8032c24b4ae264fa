// A console for UTF-8 terminals: wraps another console and converts what the
// program writes from CP932 to UTF-8 and what the user types from UTF-8 to
// CP932. The program itself keeps working in CP932 bytes, so every byte limit
// of an answer counts CP932 bytes, and files are never touched.
//
// Bytes that are not CP932 (half a double-byte character left at the end of
// a cut field, line noise copied from a log) are shown as U+FFFD and the rest
// of the text goes on. Typed characters that have no CP932 form become "?".
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

// One iconv(3) conversion direction, opened once and closed with the object.
class IconvConverter {
 public:
  // Throws the run-time error when the system has no such conversion.
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  enum class Stop { kDone, kInvalid, kIncomplete };
  // Converts as much of `in` as it can, appending to `out`; `in` is left
  // holding the bytes not converted (starting at the one that stopped it).
  Stop Convert(std::string_view& in, std::string& out);

 private:
  iconv_t cd_;
};

// CP932 bytes as UTF-8. `held` carries a lead byte from the end of one text
// to the start of the next (pass nullptr to show such a byte as U+FFFD).
std::string Cp932ToUtf8(IconvConverter& converter, std::string_view cp932, std::string* held);

// UTF-8 text as CP932 bytes; a character with no CP932 form, or a byte that
// is not UTF-8, becomes "?".
std::string Utf8ToCp932(IconvConverter& converter, std::string_view utf8);

// True when `encoding` names UTF-8 ("UTF-8" or "UTF8", ASCII case ignored),
// as the variable that asks for this console is set.
bool NamesUtf8(std::string_view encoding);

class Utf8Console : public Console {
 public:
  explicit Utf8Console(Console& inner);
  ~Utf8Console() override;

  void Write(std::string_view bytes) override;
  std::string ReadLine(std::size_t max = kAnswerMax) override;
  void Flush() override;

 private:
  // Shows a lead byte still waiting for its trail byte as U+FFFD.
  void ShowHeldByte();

  Console& inner_;
  IconvConverter to_utf8_;
  IconvConverter to_cp932_;
  std::string held_;  // a lead byte written last, waiting for its trail byte
};
