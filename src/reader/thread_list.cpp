// The thread list ("書き込み一覧"): the ArticleTable in table order, a page of
// ExtraLines + 7 entries at a time (on a terminal, as many as fill that many
// rows), with a line for every unread entry (roots and responses in two
// forms). The user types the number of a line to read
// it, Enter for the next page, or anything else to stay on the current one.
#include "reader/thread_list.h"

#include <algorithm>
#include <string>

#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/number.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

constexpr std::size_t kTitleShown = 34;

// A 34th byte in these ranges starts a double-byte character, which the cut
// would split; the title then keeps 33 bytes.
bool SplitsCharacter(char c) {
  unsigned char b = bytes::U(c);
  return (b >= 0x80 && b <= 0x9F) || b >= 0xF0;
}

std::string EntryLine(const Session& session, int i, const ArticleEntry& entry) {
  std::string line = bytes::RightAligned(i, 3);
  if (entry.IsRoot()) {
    line += ":Bord#" + bytes::RightAligned(session.index.Board(entry.Board).BoardNumber, 4);
  } else {
    line += ": L_Res" + bytes::RightAligned(entry.ResCount, 3);
  }
  line += " #" + bytes::RightAligned(entry.Number % 10000, 4);
  line += "「" + ShownTitle(entry.Title.view()) + "」 by.";
  line += entry.Handle.view();
  return line;
}

void ShowPageHead(Session& session) {
  ClearScreen(session);
  session.console.WriteLine("書き込み一覧：左の番号を選んで下さい。 Setseq=" +
                            session.index.CurrentReadPointer.str());
  session.console.WriteLine(std::string(64, '-'));
}

// What entry i takes on the page: through a pipe or a file every entry
// counts one, shown or not, so pages end at multiples of the page size; on a
// terminal an unread entry takes the rows of its line and any other none.
int EntryRows(Session& session, int i) {
  if (session.PageColumns == 0) return 1;
  const ArticleEntry& entry = session.index.Entry(i);
  return entry.Unread ? PageRows(session, EntryLine(session, i, entry)) : 0;
}

// Lists the entries after `last` up to the end of the page; returns the last
// entry looked at.
int ShowPage(Session& session, int last, int page_size, std::int16_t cur) {
  const int count = session.index.ArticleCount;
  int i = last;
  int used = 0;
  for (;;) {
    ++i;
    const ArticleEntry& entry = session.index.Entry(i);
    if (i == cur) session.console.Write(ansi::kReverse);
    if (entry.Unread) session.console.WriteLine(EntryLine(session, i, entry));
    if (i == cur) session.console.Write(ansi::kNormal);
    used += EntryRows(session, i);
    if (i == count || used + EntryRows(session, i + 1) > page_size) return i;
  }
}

// The answer's article, or cur for anything that names no unread article.
std::int16_t ChosenArticle(const Session& session, std::string_view answer, std::int16_t cur) {
  std::int32_t v = NumberValue(answer);
  if (v < 1 || v > session.index.ArticleCount) return cur;
  if (!session.index.Entry(v).Unread) return cur;
  return static_cast<std::int16_t>(v);
}

}  // namespace

std::string ShownTitle(std::string_view title) {
  if (title.size() <= kTitleShown) return std::string(title);
  std::size_t kept = SplitsCharacter(title[kTitleShown - 1]) ? kTitleShown - 1 : kTitleShown;
  return std::string(title.substr(0, kept)) + "..";
}

std::int16_t ListArticles(Session& session, std::int16_t cur) {
  const int count = session.index.ArticleCount;
  if (count < 1) return cur;
  const int page_size = std::max(1, session.options.ExtraLines + 7);
  int last = 0;
  for (;;) {
    ShowPageHead(session);
    last = ShowPage(session, last, page_size, cur);
    session.console.Write("どの書き込みを読みますか？ [Ret]:more [1]-[" + std::to_string(count) +
                          "] [0]:END>");
    std::string answer = session.console.ReadLine();
    if (!answer.empty()) return ChosenArticle(session, answer, cur);
    if (last == count) return cur;
  }
}
