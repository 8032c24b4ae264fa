#include "platform/utf8_console.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/bytes.h"
#include "platform/environment.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

using bytes::U;

// How many bytes of a CP932 sequence that does not convert to skip: a lead
// byte with a proper trail byte is one unknown character; anything else is
// one stray byte, so a control byte or escape right after it is kept.
std::size_t BadCp932Length(std::string_view in) {
  if (in.size() >= 2 && bytes::IsSjisLead(in[0]) && bytes::IsSjisTrail(in[1])) return 2;
  return 1;
}

bool IsUtf8Continuation(char c) { return (U(c) & 0xC0) == 0x80; }

// How many bytes of a UTF-8 sequence that does not convert to skip: a whole
// well-formed character, or one byte when it is not well formed.
std::size_t BadUtf8Length(std::string_view in) {
  unsigned char lead = U(in[0]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                                                      : 1;
  if (length > in.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(in[i])) return 1;
  }
  return length;
}

// The UTF-8 bytes to read for an answer of `max` CP932 bytes: a CP932 byte
// takes at most three UTF-8 bytes, a "?" stands for up to four.
std::size_t Utf8ReadMax(std::size_t max) {
  constexpr std::size_t kLimit = std::numeric_limits<std::size_t>::max() / 4 - 4;
  return std::min(max, kLimit) * 4 + 4;
}

}  // namespace

IconvConverter::IconvConverter(const char* to, const char* from)
    : cd_(::iconv_open(to, from)) {
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw RuntimeError::FromErrno(std::string("console conversion ") + from + " to " + to);
  }
}

IconvConverter::~IconvConverter() { ::iconv_close(cd_); }

IconvConverter::Stop IconvConverter::Convert(std::string_view& in, std::string& out) {
  char buffer[1024];
  while (!in.empty()) {
    char* source = const_cast<char*>(in.data());
    std::size_t source_left = in.size();
    char* target = buffer;
    std::size_t room = sizeof buffer;
    std::size_t result = ::iconv(cd_, &source, &source_left, &target, &room);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(target - buffer));
    in.remove_prefix(in.size() - source_left);
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return error == EINVAL ? Stop::kIncomplete : Stop::kInvalid;
  }
  return Stop::kDone;
}

std::string Cp932ToUtf8(IconvConverter& converter, std::string_view cp932, std::string* held) {
  std::string joined;
  if (held && !held->empty()) {
    joined = *held + std::string(cp932);
    held->clear();
    cp932 = joined;
  }
  std::string out;
  for (;;) {
    IconvConverter::Stop stop = converter.Convert(cp932, out);
    if (stop == IconvConverter::Stop::kDone) break;
    if (stop == IconvConverter::Stop::kIncomplete && held && cp932.size() == 1) {
      *held = std::string(cp932);  // its trail byte comes with the next text
      break;
    }
    out += kReplacementCharacter;
    cp932.remove_prefix(BadCp932Length(cp932));
  }
  return out;
}

std::string Utf8ToCp932(IconvConverter& converter, std::string_view utf8) {
  std::string out;
  for (;;) {
    IconvConverter::Stop stop = converter.Convert(utf8, out);
    if (stop == IconvConverter::Stop::kDone) break;
    out += '?';
    if (stop == IconvConverter::Stop::kIncomplete) break;  // a character cut at the end
    utf8.remove_prefix(BadUtf8Length(utf8));
  }
  return out;
}

bool NamesUtf8(std::string_view encoding) {
  std::string upper = bytes::UpperAscii(encoding);
  return upper == "UTF-8" || upper == "UTF8";
}

void Utf8Check::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (bad_) return;
    unsigned char b = U(c);
    if (awaited_ > 0) {
      if (b < lowest_ || b > highest_) {
        bad_ = true;
        return;
      }
      --awaited_;
      lowest_ = 0x80;
      highest_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    non_ascii_ = true;
    // The lead byte says how many continuation bytes follow, and for a few
    // lead bytes the first of them has a narrower range.
    if (b >= 0xC2 && b <= 0xDF) {
      awaited_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      awaited_ = 2;
      if (b == 0xE0) lowest_ = 0xA0;   // no overlong form
      if (b == 0xED) highest_ = 0x9F;  // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      awaited_ = 3;
      if (b == 0xF0) lowest_ = 0x90;   // no overlong form
      if (b == 0xF4) highest_ = 0x8F;  // nothing past U+10FFFF
    } else {
      bad_ = true;
    }
  }
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Check check;
  check.Feed(bytes);
  return check.Valid();
}

namespace {

bool NamesShiftJis(std::string_view encoding) {
  std::string upper = bytes::UpperAscii(encoding);
  return upper == "SJIS" || upper == "SHIFT_JIS" || upper == "CP932";
}

// The character set of the locale the environment names for LC_CTYPE; the C
// locale's when it names none or one the system does not have.
std::string LocaleCodeset(const Environment& env) {
  std::string name = LocaleName(env);
  locale_t locale = ::newlocale(LC_CTYPE_MASK, name.empty() ? "C" : name.c_str(), nullptr);
  if (locale == nullptr) locale = ::newlocale(LC_CTYPE_MASK, "C", nullptr);
  if (locale == nullptr) return {};
  std::string codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  return codeset;
}

}  // namespace

std::string LocaleName(const Environment& env) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string name = env.Get(variable);
    if (!name.empty()) return name;
  }
  return {};
}

Charset ChooseConsoleCharset(const Environment& env) {
  std::string asked = env.Get("ORBEN_CONSOLE");
  if (NamesUtf8(asked)) return Charset::kUtf8;
  if (NamesShiftJis(asked)) return Charset::kBytes;
  return NamesUtf8(LocaleCodeset(env)) ? Charset::kUtf8 : Charset::kBytes;
}

Utf8Console::Utf8Console(Console& inner, const std::string& locale_name)
    : inner_(inner),
      to_utf8_("UTF-8", "CP932"),
      to_cp932_("CP932", "UTF-8"),
      widths_(locale_name.c_str()) {}

Utf8Console::~Utf8Console() {
  try {
    ShowHeldByte();
  } catch (const RuntimeError&) {
    // the program is ending; nothing more can be shown
  }
}

void Utf8Console::Write(std::string_view bytes) {
  std::string shown = Cp932ToUtf8(to_utf8_, bytes, &held_);
  if (!shown.empty()) inner_.Write(shown);
}

std::string Utf8Console::ReadAnswer(std::size_t max) {
  ShowHeldByte();  // the prompt is complete before the user answers
  std::string answer = Utf8ToCp932(to_cp932_, inner_.ReadLine(Utf8ReadMax(max)));
  if (answer.size() > max) answer.resize(max);
  return answer;
}

int Utf8Console::Rows(std::string_view line, int columns) {
  if (!widths_.Usable()) return Cp932Rows(line, columns);
  return widths_.Rows(Cp932ToUtf8(to_utf8_, line, nullptr), columns);
}

void Utf8Console::WriteError(std::string_view bytes) {
  inner_.WriteError(Cp932ToUtf8(to_utf8_, bytes, nullptr));
}

void Utf8Console::Flush() {
  ShowHeldByte();
  inner_.Flush();
}

void Utf8Console::ShowHeldByte() {
  if (held_.empty()) return;
  held_.clear();
  inner_.Write(kReplacementCharacter);
}
