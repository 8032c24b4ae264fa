/*
 * Finds how many screen rows each page of a recorded run takes up to a prompt. PageRowsAtEach
 * locates the prompts in the output, then feeds a model piece by piece, changing its width at the
 * recorded offsets. Feed turns bytes into cursor moves, handing sequences that begin with ESC to
 * Escape and printable ones to Character; row, column and page top carry over between pieces.
 */
#include "support/terminal_model.h"

#include <locale.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kTabStop = 8;

bool Between(char c, char low, char high) { return c >= low && c <= high; }

}  // namespace

TerminalModel::TerminalModel(int columns)
    : columns_(columns), utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
  if (utf8_ == locale_t{}) throw std::runtime_error("terminal model: no C.UTF-8 locale");
}

TerminalModel::~TerminalModel() { ::freelocale(utf8_); }

void TerminalModel::Character(int width) {
  if (width <= 0) return;
  // With 80 columns, a wide character at column 79 wraps, since 79 + 2 > 80; a narrow one there
  // leaves column_ at 80, the waiting wrap. The column_ > 0 test keeps a character wider than the
  // whole row from wrapping off an empty row.
  if (column_ + width > columns_ && column_ > 0) {
    ++row_;
    column_ = 0;
  }
  column_ = std::min(column_ + width, columns_);
}

std::size_t TerminalModel::Escape(std::string_view text) {
  if (text.size() < 2 || text[1] != '[') return std::min<std::size_t>(text.size(), 2);
  std::size_t i = 2;
  int count = 0;
  while (i < text.size() && Between(text[i], '0', '?')) {
    if (Between(text[i], '0', '9')) count = count * 10 + (text[i] - '0');
    ++i;
  }
  if (i == text.size()) return i;
  char final_byte = text[i];
  if (final_byte == 'H') {
    row_ = page_top_ = column_ = 0;
  } else if (final_byte == 'A') {
    row_ = std::max(0, row_ - std::max(1, count));
    // Moving up cancels a waiting wrap: 80 becomes 79.
    column_ = std::min(column_, columns_ - 1);
    page_top_ = row_;
  }
  return i + 1;
}

void TerminalModel::Feed(std::string_view utf8) {
  // mbrtowc and wcwidth follow the calling thread's locale, so leave the loop by break, not
  // return, to reach the restore.
  locale_t previous = ::uselocale(utf8_);
  for (std::size_t i = 0; i < utf8.size();) {
    char c = utf8[i];
    if (c == '\x1b') {
      i += Escape(utf8.substr(i));
      continue;
    }
    ++i;
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      ++row_;
    } else if (c == '\t') {
      if (column_ < columns_) column_ = std::min((column_ / kTabStop + 1) * kTabStop, columns_ - 1);
    } else if (c == '\b') {
      column_ = std::max(0, std::min(column_, columns_ - 1) - 1);
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      wchar_t character = 0;
      std::size_t length = std::mbrtowc(&character, utf8.data() + i - 1, utf8.size() - i + 1, &state_);
      if (length == static_cast<std::size_t>(-2)) break;  // the rest comes with the next piece
      if (length == static_cast<std::size_t>(-1) || length == 0) {
        // After an encoding error the conversion state is unspecified; it starts afresh, and the
        // bad byte takes one column.
        state_ = std::mbstate_t{};
        Character(1);
        continue;
      }
      Character(::wcwidth(character));
      i += length - 1;
    }
  }
  ::uselocale(previous);
}

std::vector<int> PageRowsAtEach(const PtyRun& run, std::string_view prompt) {
  const std::string& screen = run.screen();
  std::vector<std::size_t> stops;
  for (std::size_t at = screen.find(prompt); at != std::string::npos;
       at = screen.find(prompt, at + prompt.size())) {
    stops.push_back(at + prompt.size());
  }
  TerminalModel model(run.sizes().front().size.columns);
  std::vector<int> rows;
  std::size_t fed = 0;
  std::size_t next_size = 1;
  for (std::size_t stop : stops) {
    // Output before a resize must be laid out at the old width, so it is fed first.
    for (; next_size < run.sizes().size() && run.sizes()[next_size].at <= stop; ++next_size) {
      const PtyRun::Size& resized = run.sizes()[next_size];
      model.Feed(std::string_view(screen).substr(fed, resized.at - fed));
      fed = resized.at;
      model.Resize(resized.size.columns);
    }
    model.Feed(std::string_view(screen).substr(fed, stop - fed));
    fed = stop;
    rows.push_back(model.PageRows());
  }
  return rows;
}
