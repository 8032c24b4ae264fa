#include "platform/screen_rows.h"

#include <langinfo.h>

#include <cwchar>
#include <string>

#include "platform/bytes.h"
#include "platform/utf8_console.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr int kTabStop = 8;

using bytes::U;

bool IsControl(char c) { return U(c) < 0x20 || U(c) == 0x7F; }

bool InRange(char c, unsigned char low, unsigned char high) { return U(c) >= low && U(c) <= high; }

// Makes a locale the calling thread's for as long as the object lives, so
// that mbrtowc and wcwidth read with it; the thread's own locale comes back
// afterwards.
class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale) : previous_(::uselocale(locale)) {}
  ~LocaleInUse() { ::uselocale(previous_); }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t previous_;
};

// The locale of that name when the system has it and its characters are
// UTF-8; nothing otherwise.
locale_t OpenUtf8Locale(const char* name) {
  if (name == nullptr || *name == '\0') return locale_t{};
  locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t{});
  if (locale == locale_t{}) return locale_t{};
  if (NamesUtf8(::nl_langinfo_l(CODESET, locale))) return locale;
  ::freelocale(locale);
  return locale_t{};
}

}  // namespace

void RowCounter::Character(int width) {
  if (width <= 0) return;
  if (column_ > 0 && column_ + width > columns_) {
    ++rows_;
    column_ = 0;
  }
  column_ += width;
}

void RowCounter::Tab() {
  if (column_ >= columns_) return;  // the row is full: the cursor waits at its end
  int next_stop = (column_ / kTabStop + 1) * kTabStop;
  column_ = next_stop < columns_ ? next_stop : columns_ - 1;
}

std::size_t EscapeLength(std::string_view text) {
  std::size_t i = 1;
  if (i < text.size() && text[i] == '[') {
    ++i;
    while (i < text.size() && InRange(text[i], 0x30, 0x3F)) ++i;  // parameters
    while (i < text.size() && InRange(text[i], 0x20, 0x2F)) ++i;  // intermediates
    if (i < text.size() && InRange(text[i], 0x40, 0x7E)) ++i;     // the final byte
    return i;
  }
  while (i < text.size() && InRange(text[i], 0x20, 0x2F)) ++i;
  if (i < text.size() && InRange(text[i], 0x30, 0x7E)) ++i;
  return i;
}

int Cp932Rows(std::string_view line, int columns) {
  RowCounter counter(columns);
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == kEscape) {
      i += EscapeLength(line.substr(i)) - 1;
    } else if (c == '\t') {
      counter.Tab();
    } else if (IsControl(c)) {
      continue;
    } else if (bytes::IsSjisLead(c) && i + 1 < line.size() && bytes::IsSjisTrail(line[i + 1])) {
      counter.Character(2);
      ++i;
    } else {
      counter.Character(1);
    }
  }
  return counter.rows();
}

Utf8Widths::Utf8Widths(const char* locale_name) : locale_(OpenUtf8Locale(locale_name)) {
  if (!Usable()) locale_ = OpenUtf8Locale("C.UTF-8");
}

Utf8Widths::~Utf8Widths() {
  if (Usable()) ::freelocale(locale_);
}

int Utf8Widths::Rows(std::string_view utf8, int columns) const {
  RowCounter counter(columns);
  LocaleInUse in_use(locale_);
  std::mbstate_t state{};
  for (std::size_t i = 0; i < utf8.size();) {
    char c = utf8[i];
    if (c == kEscape) {
      i += EscapeLength(utf8.substr(i));
      continue;
    }
    if (c == '\t') {
      counter.Tab();
      ++i;
      continue;
    }
    wchar_t character = 0;
    std::size_t length = std::mbrtowc(&character, utf8.data() + i, utf8.size() - i, &state);
    if (length == 0 || length > utf8.size() - i) {  // a NUL, or no character here
      state = std::mbstate_t{};
      counter.Character(IsControl(c) ? 0 : 1);
      ++i;
      continue;
    }
    counter.Character(::wcwidth(character));  // -1 for what cannot be shown: no room
    i += length;
  }
  return counter.rows();
}
