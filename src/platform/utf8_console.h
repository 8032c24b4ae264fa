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
#include "platform/screen_rows.h"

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

// True when `encoding` names UTF-8 ("UTF-8" or "UTF8", ASCII case ignored).
bool NamesUtf8(std::string_view encoding);

// Checks bytes for well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF), fed in as many pieces as they come.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // True when every byte so far was well formed and no character is left open.
  bool Valid() const { return !bad_ && awaited_ == 0; }
  // True when any byte so far was not ASCII.
  bool SawNonAscii() const { return non_ascii_; }

 private:
  int awaited_ = 0;  // continuation bytes still to come
  unsigned char lowest_ = 0x80, highest_ = 0xBF;  // the range of the next one
  bool bad_ = false;
  bool non_ascii_ = false;
};

bool IsValidUtf8(std::string_view bytes);

class Environment;

// The console the terminal asks for: ORBEN_CONSOLE set to "UTF-8" or "UTF8"
// gives UTF-8, set to "SJIS", "Shift_JIS" or "CP932" bytes as they are (ASCII
// case ignored); otherwise the character set of the locale that LC_ALL,
// LC_CTYPE or LANG name (the first one set and not empty, as setlocale(3)
// takes them) decides: UTF-8 gives UTF-8, anything else (the C locale, a
// locale the system lacks, Shift-JIS) bytes.
Charset ChooseConsoleCharset(const Environment& env);

// The name of the locale the environment names for LC_CTYPE: LC_ALL,
// LC_CTYPE or LANG, the first one set and not empty; empty when none is.
std::string LocaleName(const Environment& env);

class Utf8Console : public Console {
 public:
  // The rows a line takes on the terminal are counted with the character
  // widths of the locale named (C.UTF-8 when that one is no UTF-8 locale).
  explicit Utf8Console(Console& inner, const std::string& locale_name = {});
  ~Utf8Console() override;

  void Write(std::string_view bytes) override;
  void Flush() override;
  Charset charset() const override { return Charset::kUtf8; }
  bool AtLineStart() const override { return held_.empty() && inner_.AtLineStart(); }
  std::optional<TerminalSize> Terminal() override { return inner_.Terminal(); }
  // The line as it is shown, in UTF-8, measured with the locale's widths
  // (with the CP932 widths when the system has no UTF-8 locale).
  int Rows(std::string_view line, int columns) override;
  void WriteError(std::string_view bytes) override;

 protected:
  // The answer read from the inner console, taken back to CP932.
  std::string ReadAnswer(std::size_t max) override;

 private:
  // Shows a lead byte still waiting for its trail byte as U+FFFD.
  void ShowHeldByte();

  Console& inner_;
  IconvConverter to_utf8_;
  IconvConverter to_cp932_;
  std::string held_;  // a lead byte written last, waiting for its trail byte
  Utf8Widths widths_;
};
