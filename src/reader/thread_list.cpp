// The thread list ("書き込み一覧"): the ArticleTable in table order, a page of
// ExtraLines + 7 entries at a time (on a terminal, as many as fill that many
// rows), with a line for every unread entry (roots and responses in two
// forms). The user types the number of a line to read
// it, Enter for the next page, or anything else to stay on the current one.
#include "reader/thread_list.h"

#include <algorithm>
#include <string>

#include "index/article_index.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/number.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

constexpr std::size_t kTitleShown = 34;

// A 34th byte in these ranges starts a double-byte character, which the cut
// would split; the title then keeps 33 bytes.
bool SplitsCharacter(char c) {
  unsigned char b = bytes::U(c);
  return (b >= 0x80 && b <= 0x9F) || b >= 0xF0;
}

std::string EntryLine(const ArticleIndex& index, int i, const ArticleEntry& entry) {
  std::string line = bytes::RightAligned(i, 3);
  if (entry.IsRoot()) {
    line += ":Bord#" + bytes::RightAligned(index.Board(entry.Board).BoardNumber, 4);
  } else {
    line += ": L_Res" + bytes::RightAligned(entry.ResCount, 3);
  }
  line += " #" + bytes::RightAligned(entry.Number % 10000, 4);
  line += "「" + ShownTitle(entry.Title.view()) + "」 by.";
  line += entry.Handle.view();
  return line;
}

void ShowPageHead(Screen& screen, const ArticleIndex& index) {
  ClearScreen(screen);
  screen.console.WriteLine("書き込み一覧：左の番号を選んで下さい。 Setseq=" +
                           index.CurrentReadPointer.str());
  screen.console.WriteLine(std::string(64, '-'));
}

// What entry i takes on the page: through a pipe or a file every entry
// counts one, shown or not, so pages end at multiples of the page size; on a
// terminal an unread entry takes the rows of its line and any other none.
int EntryRows(Screen& screen, const ArticleIndex& index, int i) {
  if (screen.PageColumns == 0) return 1;
  const ArticleEntry& entry = index.Entry(i);
  return entry.Unread ? PageRows(screen, EntryLine(index, i, entry)) : 0;
}

// Lists the entries after `last` up to the end of the page; returns the last
// entry looked at.
int ShowPage(Screen& screen, const ArticleIndex& index, int last, int page_size,
             std::int16_t cur) {
  Console& console = screen.console;
  const int count = index.ArticleCount;
  int i = last;
  int used = 0;
  for (;;) {
    ++i;
    const ArticleEntry& entry = index.Entry(i);
    if (i == cur) console.Write(ansi::kReverse);
    if (entry.Unread) console.WriteLine(EntryLine(index, i, entry));
    if (i == cur) console.Write(ansi::kNormal);
    used += EntryRows(screen, index, i);
    if (i == count || used + EntryRows(screen, index, i + 1) > page_size) return i;
  }
}

// The answer's article, or cur for anything that names no unread article.
std::int16_t ChosenArticle(const ArticleIndex& index, std::string_view answer, std::int16_t cur) {
  std::int32_t v = NumberValue(answer);
  if (v < 1 || v > index.ArticleCount) return cur;
  if (!index.Entry(v).Unread) return cur;
  return static_cast<std::int16_t>(v);
}

}  // namespace

std::string ShownTitle(std::string_view title) {
  if (title.size() <= kTitleShown) return std::string(title);
  std::size_t kept = SplitsCharacter(title[kTitleShown - 1]) ? kTitleShown - 1 : kTitleShown;
  return std::string(title.substr(0, kept)) + "..";
}

std::int16_t ListArticles(Screen& screen, const OptionFlags& options, const ArticleIndex& index,
                          std::int16_t cur) {
  Console& console = screen.console;
  const int count = index.ArticleCount;
  if (count < 1) return cur;
  const int page_size = std::max(1, options.ExtraLines + 7);
  int last = 0;
  for (;;) {
    ShowPageHead(screen, index);
    last = ShowPage(screen, index, last, page_size, cur);
    console.Write("どの書き込みを読みますか？ [Ret]:more [1]-[" + std::to_string(count) +
                  "] [0]:END>");
    std::string answer = console.ReadLine();
    if (!answer.empty()) return ChosenArticle(index, answer, cur);
    if (last == count) return cur;
  }
}
