/*
 * Writes the text of the site's pages into an HtmlText that the caller passes in; nothing here
 * puts a file in the folder. Lists, threads and dates come from the site's record (SiteCatalog),
 * while the articles' bodies and the logs they were seen in come from the archive (ArchiveDb). The
 * HTML pages are framed in a fixed order: Begin, the title's text, Title, an optional way down
 * from the index, Main, the content, End. Begin also sets up_, the prefix the links lean on until
 * the next page begins. The prepared statements are kept and shared between the methods, so a loop
 * must reset its statement before another method runs the same one.
 */
#include "archive/site_pages.h"

#include <algorithm>
#include <vector>

#include "archive/archive_db.h"
#include "archive/site_paths.h"
#include "archive/sqlite_connection.h"
#include "parsers/host_kinds.h"
#include "platform/files.h"

namespace {

// ---- the record --------------------------------------------------------------

std::string ArticlesWhere(std::string_view tail) {
  // The columns come in the order ReadCatalogArticle reads them by number, so a statement made
  // here can be handed straight to it. The tail names the tables as a (article) and h (handle).
  return "SELECT " + std::string(kCatalogArticleColumns) +
         " FROM article a JOIN handle h ON h.id = a.handle WHERE " + std::string(tail);
}

// The articles of a thread in reading order, and those of a month: each
// the same text for every page that reads them, so prepared once.
const std::string& ThreadArticlesSql() {
  // Static because SiteCatalog::Statement keeps its statements by the address of the text: a
  // string built anew for each call would be prepared again, and its address could later belong to
  // some other SQL.
  static const std::string sql = ArticlesWhere("a.top = ?1 ORDER BY a.place");
  return sql;
}
const std::string& MonthArticlesSql() {
  static const std::string sql = ArticlesWhere("a.month = ?1 ORDER BY a.id");
  return sql;
}

// The constructor reads these columns by position, so a change of their order here must be made
// there too.
constexpr std::string_view kBoardsSql =
    "SELECT id, site, kind, number, board_id, title, articles, tops, first, last FROM board"
    " ORDER BY site, kind, number, board_id, id";
// A top has NULL in up. Board cuts this list into pages and kTopsOfPageSql fetches one of them, so
// both must keep the same condition and the same order.
constexpr std::string_view kTopsOfBoardSql =
    "SELECT id, date FROM article WHERE board = ?1 AND up IS NULL ORDER BY id";
// The parameters are not in the order they stand in: ?2 is the offset and ?3 the limit. Counting
// from the lowest id keeps a full page's threads in place when threads with higher ids are added.
constexpr std::string_view kTopsOfPageSql =
    "SELECT id FROM article WHERE board = ?1 AND up IS NULL ORDER BY id LIMIT ?3 OFFSET ?2";
constexpr std::string_view kThreadStepSql = "SELECT id FROM article WHERE top = ?1 AND place = ?2";
// The neighbours in a board go by the archive's id, not by the number shown on the article, which
// is text.
constexpr std::string_view kBoardBeforeSql =
    "SELECT id FROM article WHERE board = ?1 AND id < ?2 ORDER BY id DESC LIMIT 1";
constexpr std::string_view kBoardAfterSql =
    "SELECT id FROM article WHERE board = ?1 AND id > ?2 ORDER BY id LIMIT 1";
// Month 0 holds the articles without a date, so it comes first whenever it has any.
constexpr std::string_view kMonthsSql = "SELECT month, articles FROM month WHERE articles > 0 ORDER BY month";
// max() and min() give one row even when no month matches, with NULL in it; FirstInt turns that
// into no value.
constexpr std::string_view kMonthBeforeSql =
    "SELECT max(month) FROM month WHERE month < ?1 AND articles > 0";
constexpr std::string_view kMonthAfterSql =
    "SELECT min(month) FROM month WHERE month > ?1 AND articles > 0";
// Handles keep their rows when the record is cleared, with a count of 0, so the count has to be
// tested to leave out those without articles.
constexpr std::string_view kHandlesSql =
    "SELECT id, name, articles FROM handle WHERE articles > 0 ORDER BY name, id";
constexpr std::string_view kHandleNameSql = "SELECT name FROM handle WHERE id = ?1";
constexpr std::string_view kSendersSql =
    "SELECT DISTINCT sender FROM article WHERE handle = ?1 AND sender <> '' ORDER BY sender";
constexpr std::string_view kDateSql = "SELECT date FROM article WHERE id = ?1";
constexpr std::string_view kCountsSql = "SELECT count(*), count(DISTINCT board) FROM article";

// ---- the archive -------------------------------------------------------------

constexpr std::string_view kTextSql = "SELECT text FROM article WHERE id = ?1";
// This and the next text run on the archive's connection, not the record's: the record has a log
// table too, but without names.
constexpr std::string_view kSeenSql = "SELECT log FROM seen WHERE article = ?1 ORDER BY log";
constexpr std::string_view kLogNamesSql = "SELECT id, name FROM log";

// The nesting of a tree stops here: deeper responses stand at this depth,
// in their order, so that a long chain of answers fits a phone's width.
constexpr int kDeepestShown = 8;

// The host kind of a board's kind ("k"), or none for a kind this program
// does not know.
const HostKind* HostKindOf(std::string_view kind) { return kind.size() == 1 ? FindHostKind(kind[0]) : nullptr; }

// A handle's name, or the words for an article without one.
void HandleName(HtmlText& out, std::string_view name) {
  if (name.empty()) {
    out.Say("(ハンドルなし)");
  } else {
    out.Show(name);
  }
}

// "1996-12-20 23:31" of "1996-12-20 23:31:02" (a date the log wrote that
// is none stays as it is).
std::string_view Minutes(std::string_view date) {
  // The length is tested first, so date[4] is within the text. A date of any other shape is given
  // back whole.
  return date.size() == 19 && date[4] == '-' ? date.substr(0, 16) : date;
}

// With a valid date the datetime attribute carries the full ISO form, seconds and offset included,
// while the reader sees it only to the minute. Without one, the log's own words are shown in a
// plain span.
void When(HtmlText& out, const CatalogArticle& article) {
  if (article.iso.empty()) {
    out.Tag("<span class=\"when\">").Show(article.date).Tag("</span>");
  } else {
    out.Tag("<time class=\"when\" datetime=\"").Show(article.iso).Tag("\">").Show(Minutes(article.date)).Tag("</time>");
  }
}

// Splits the number by hundreds: 199603 gives the year 1996 and the month 3.
void MonthName(HtmlText& out, int month) {
  if (month == 0) {
    out.Say("日付なし");
    return;
  }
  out.Number(month / 100).Say("年").Number(month % 100).Say("月");
}

}  // namespace

// The boards and the log names are read once, here, and kept in memory for all the pages. The
// record must therefore hold its new counts before this object is made, as later changes to the
// board table are not seen.
SitePages::SitePages(ArchiveDb& db, SiteCatalog& catalog, std::string filters)
    : db_(db), catalog_(catalog), filters_(std::move(filters)) {
  SqliteStatement& boards = catalog_.Statement(kBoardsSql);
  while (boards.Step()) {
    // The fields stand in the order BoardRow declares them, as designated initializers require,
    // which is why column 3 (number) comes after column 5. A board whose first or last article is
    // NULL gets -1, and Index tests for that before it shows the dates.
    boards_[boards.Int(0)] = BoardRow{.site = std::string(boards.Text(1)),
                                      .kind = std::string(boards.Text(2)),
                                      .id = std::string(boards.Text(4)),
                                      .title = std::string(boards.Text(5)),
                                      .number = boards.Int(3),
                                      .articles = boards.Int(6),
                                      .tops = boards.Int(7),
                                      .first = boards.IsNull(8) ? -1 : boards.Int(8),
                                      .last = boards.IsNull(9) ? -1 : boards.Int(9)};
  }
  boards.Reset();
  SqliteStatement& logs = db_.Statement(kLogNamesSql);
  while (logs.Step()) {
    const std::string_view path = logs.Text(1);
    logs_[logs.Int(0)] = std::string(path.substr(DirectoryLength(path)));  // without its folders
  }
  logs.Reset();
}

// ---- the frame of every page ---------------------------------------------------

void SitePages::Begin(HtmlText& out, std::string_view path) {
  // Empties the text of the page before, so one HtmlText can serve page after page. The title
  // element is left open: the caller writes its text next and then calls Title, which closes it.
  out.Clear();
  // Must be set before the first link is written, since Title, ArticleLink and others put up_
  // before paths that are counted from the site's folder.
  up_ = site_path::UpFrom(path);
  out.Tag(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>");
}

// After the title's text: the head's end and the way to the site's indexes.
void SitePages::Title(HtmlText& out) {
  out.Tag("</title>\n<link rel=\"stylesheet\" href=\"").Tag(up_).Tag(site_path::kStyle).Tag("\">\n</head>\n<body>\n");
  out.Tag("<header>\n<nav class=\"site\"><a href=\"").Tag(up_).Tag(site_path::kIndex).Tag("\">").Say("アーカイブ");
  out.Tag("</a> <a href=\"").Tag(up_).Tag(site_path::kMonths).Tag("\">").Say("月別");
  out.Tag("</a> <a href=\"").Tag(up_).Tag(site_path::kHandles).Tag("\">").Say("ハンドル別");
  out.Tag("</a> <a href=\"").Tag(up_).Tag(site_path::kFilter).Tag("\">").Say("絞り込み").Tag("</a></nav>\n");
}

// After Title and the page's way down from the index, if it has one.
void SitePages::Main(HtmlText& out) { out.Tag("</header>\n<main>\n"); }

void SitePages::End(HtmlText& out) {
  out.Tag("</main>\n<footer>").Say("orben-archive html で作ったページです。").Tag("</footer>\n</body>\n</html>\n");
}

// The number, the board's id if it has one, and the title: number 3, id "pc" and title "Talk" give
// "3 pc Talk", and without the id "3 Talk". A board that is not in boards_ gives an empty text and
// is not added to it.
std::string SitePages::BoardText(std::int64_t board) {
  const auto found = boards_.find(board);
  if (found == boards_.end()) return {};
  const BoardRow& row = found->second;
  return std::to_string(row.number) + " " + (row.id.empty() ? "" : row.id + " ") + row.title;
}

void SitePages::BoardLabel(HtmlText& out, std::int64_t board) { out.Show(BoardText(board)); }

// The address is made from the month as well as the id, so both must be filled in. It leans on
// up_, and so works only for the page last begun.
void SitePages::ArticleLink(HtmlText& out, const CatalogArticle& article) {
  out.Tag("<a href=\"").Tag(up_).Tag(site_path::Article(article.month, article.id)).Tag("\">");
  out.Tag("#").Show(article.shown).Tag(" ").Show(article.title).Tag("</a>");
}

// with_board is for lists that mix boards, such as those of a month or a handle, where the number
// alone does not say which board the article is in.
void SitePages::ListItem(HtmlText& out, const CatalogArticle& article, bool with_board) {
  out.Tag("<li>");
  When(out, article);
  out.Tag(" ");
  ArticleLink(out, article);
  out.Tag(" <span class=\"who\">").Show(article.handle_name).Tag("</span>");
  if (with_board) {
    out.Tag(" <span class=\"board\">");
    BoardLabel(out, article.board);
    out.Tag("</span>");
  }
  out.Tag("</li>\n");
}

void SitePages::DayOf(HtmlText& out, std::int64_t id) {
  SqliteStatement& date = catalog_.Statement(kDateSql).Bind(1, id);
  // The first ten characters are the day: "1996-12-20" of "1996-12-20 23:31:02". The text is a
  // view into the statement's row, so it has to be shown before the reset.
  out.Show(date.Step() ? date.Text(0).substr(0, 10) : std::string_view("-"));
  date.Reset();
}

// The tree of the thread of `top`: each article under the one it hangs
// under, in reading order. `in_page`: the lines lead to the articles on the
// same page (a thread's page), else to their own pages.
void SitePages::Tree(HtmlText& out, std::int64_t top, bool in_page) {
  SqliteStatement& thread = catalog_.Statement(ThreadArticlesSql()).Bind(1, top);
  out.Tag("<ul class=\"tree\">\n");
  // The <li> of the latest article is kept open, because the next one may need a list inside it.
  // Depths 0, 1, 2, 1 open two lists, then close one together with the item that held it, and the
  // last article stands beside the second.
  int open = 0;  // the lists open below the top's
  bool first = true;
  CatalogArticle article;
  while (thread.Step()) {
    ReadCatalogArticle(thread, article);
    // Past the limit the level stops growing, so an answer at depth 9 after one at depth 8 becomes
    // its sibling at level 8.
    const int level = std::min(article.depth, kDeepestShown);
    if (first) {
      first = false;
    } else if (level > open) {
      // One list is enough: in reading order an article comes after the one it hangs under, so it
      // is at most one level deeper than the line before it.
      out.Tag("\n<ul>\n");
      ++open;
    } else {
      out.Tag("</li>\n");
      // Each turn closes a list and also the item that list stands in, which was left open when
      // the list began.
      for (; open > level; --open) out.Tag("</ul>\n</li>\n");
    }
    out.Tag("<li>");
    if (in_page) {
      // The target is the id "a" plus the article's number in the archive, which Thread gives to
      // its article elements; the two must be changed together.
      out.Tag("<a href=\"#a").Number(article.id).Tag("\">#").Show(article.shown).Tag(" ").Show(article.title).Tag("</a>");
    } else {
      ArticleLink(out, article);
    }
    out.Tag(" <span class=\"who\">").Show(article.handle_name).Tag("</span> ");
    When(out, article);
  }
  thread.Reset();
  // A thread without rows opened no item, so there is none to close.
  if (!first) out.Tag("</li>\n");
  for (; open > 0; --open) out.Tag("</ul>\n</li>\n");
  out.Tag("</ul>\n");
}

// ---- the indexes -----------------------------------------------------------------

void SitePages::Index(HtmlText& out) {
  Begin(out, site_path::kIndex);
  out.Say("アーカイブ");
  Title(out);
  Main(out);
  SqliteStatement& counts = catalog_.Statement(kCountsSql);
  // No test is needed: a count without GROUP BY gives exactly one row, even for an empty table.
  counts.Step();
  const std::int64_t articles = counts.Int(0);
  counts.Reset();
  out.Tag("<h1>").Say("アーカイブ").Tag("</h1>\n<p>").Say("アーティクル ").Number(articles).Say(" 件、ボード ");
  out.Number(static_cast<std::int64_t>(boards_.size())).Say(" 個、ログ ").Number(static_cast<std::int64_t>(logs_.size()));
  out.Say(" 個から作りました。");
  if (!filters_.empty()) out.Say("選んだアーティクル: ").Show(filters_).Say("。");
  out.Tag("</p>\n<ul class=\"menu\">\n<li><a href=\"").Tag(site_path::kMonths).Tag("\">").Say("月別の一覧");
  out.Tag("</a></li>\n<li><a href=\"").Tag(site_path::kHandles).Tag("\">").Say("ハンドル別の一覧");
  out.Tag("</a></li>\n<li><a href=\"").Tag(site_path::kFilter).Tag("\">").Say("題名とハンドルで絞り込む").Tag("</a></li>\n</ul>\n");
  std::string site, kind;
  bool open = false;
  for (const auto& [board, row] : boards_) {
    // A new heading begins where the site or the kind differs from the board before. A change of
    // site writes both headings, a change of kind alone only the lower one. The list before is
    // closed first, except at the very start, when open is still false.
    if (row.site != site || row.kind != kind) {
      if (open) out.Tag("</ul>\n");
      if (row.site != site) out.Tag("<h2>").Show(row.site).Tag("</h2>\n");
      out.Tag("<h3>");
      // A kind this program does not know is shown as the record has it, so its boards still get a
      // heading.
      if (const HostKind* host = HostKindOf(row.kind)) {
        out.Say(host->help_name);
      } else {
        out.Show(row.kind);
      }
      out.Tag("</h3>\n<ul class=\"boards\">\n");
      site = row.site;
      kind = row.kind;
      open = true;
    }
    out.Tag("<li><a href=\"").Tag(site_path::Board(board)).Tag("\">");
    BoardLabel(out, board);
    out.Tag("</a> <span class=\"count\">").Number(row.articles).Say(" 件").Tag("</span>");
    // -1 stands for a board without a first article, which has no dates to show.
    if (row.first >= 0) {
      out.Tag(" <span class=\"when\">");
      DayOf(out, row.first);
      out.Say(" ～ ");
      DayOf(out, row.last);
      out.Tag("</span>");
    }
    out.Tag("</li>\n");
  }
  if (open) out.Tag("</ul>\n");
  End(out);
}

void SitePages::Months(HtmlText& out) {
  Begin(out, site_path::kMonths);
  out.Say("月別の一覧");
  Title(out);
  Main(out);
  out.Tag("<h1>").Say("月別の一覧").Tag("</h1>\n");
  SqliteStatement& months = catalog_.Statement(kMonthsSql);
  // Starts at -1 and not 0, because month 0 (no date) gives year 0, which is a group of its own
  // with its own heading.
  int year = -1;
  while (months.Step()) {
    const int month = static_cast<int>(months.Int(0));
    if (month / 100 != year) {
      if (year >= 0) out.Tag("</ul>\n");
      year = month / 100;
      out.Tag("<h2>");
      if (year == 0) {
        out.Say("日付なし");
      } else {
        out.Number(year).Say("年");
      }
      out.Tag("</h2>\n<ul class=\"months\">\n");
    }
    out.Tag("<li><a href=\"").Tag(site_path::Month(month)).Tag("\">");
    MonthName(out, month);
    out.Tag("</a> <span class=\"count\">").Number(months.Int(1)).Say(" 件").Tag("</span></li>\n");
  }
  months.Reset();
  if (year >= 0) out.Tag("</ul>\n");
  End(out);
}

void SitePages::Handles(HtmlText& out) {
  Begin(out, site_path::kHandles);
  out.Say("ハンドル別の一覧");
  Title(out);
  Main(out);
  out.Tag("<h1>").Say("ハンドル別の一覧").Tag("</h1>\n<ul class=\"handles\">\n");
  SqliteStatement& handles = catalog_.Statement(kHandlesSql);
  while (handles.Step()) {
    out.Tag("<li><a href=\"").Tag(site_path::Handle(handles.Int(0))).Tag("\">");
    HandleName(out, handles.Text(1));
    out.Tag("</a> <span class=\"count\">").Number(handles.Int(2)).Say(" 件").Tag("</span></li>\n");
  }
  handles.Reset();
  out.Tag("</ul>\n");
  End(out);
}

void SitePages::Filter(HtmlText& out) {
  Begin(out, site_path::kFilter);
  out.Say("題名とハンドルで絞り込む");
  Title(out);
  Main(out);
  out.Tag("<h1>").Say("題名とハンドルで絞り込む").Tag("</h1>\n<p>");
  out.Say("題名かハンドルの一部を入れると、それを含むアーティクルを新しい順に表示します"
          " (空白で区切った語は全部含むもの)。本文の全文検索は orben-archive search で行って下さい。");
  out.Tag("</p>\n<form class=\"filter\" action=\"").Tag(site_path::kFilter).Tag("\" method=\"get\">\n");
  out.Tag("<label for=\"q\">").Say("語").Tag("</label>\n<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\">\n");
  out.Tag("</form>\n<p class=\"count\"><span id=\"shown\">0</span>").Say(" 件 (全 ").Tag("<span id=\"all\">0</span>");
  out.Say(" 件)").Tag("<span id=\"more\" hidden>").Say("、初めの 500 件を表示しています").Tag("</span></p>\n");
  out.Tag("<ul id=\"found\" class=\"list\"></ul>\n<noscript><p>");
  out.Say("このページはスクリプトで動きます。スクリプトなしでは月別とハンドル別の一覧から探して下さい。");
  // The script goes before the lists: each list file calls orbenList as soon as it loads, so the
  // function has to exist by then.
  out.Tag("</p></noscript>\n<script src=\"").Tag(site_path::kScript).Tag("\"></script>\n");
  SqliteStatement& months = catalog_.Statement(kMonthsSql);
  while (months.Step()) {
    // One file for each month that has articles, the undated ones included, so a new article
    // changes the list of its own month and leaves the others as they are.
    out.Tag("<script src=\"").Tag(site_path::List(static_cast<int>(months.Int(0)))).Tag("\"></script>\n");
  }
  months.Reset();
  End(out);
}

// ---- a board ----------------------------------------------------------------------

void SitePages::Board(HtmlText& out, std::int64_t board) {
  const std::string path = site_path::Board(board);
  Begin(out, path);
  BoardLabel(out, board);
  Title(out);
  Main(out);
  // The board must be one the constructor read: indexing boards_ with another id would add an
  // empty row to it.
  const BoardRow& row = boards_[board];
  out.Tag("<h1>");
  BoardLabel(out, board);
  out.Tag("</h1>\n<p>").Show(row.site).Tag(" ");
  if (const HostKind* host = HostKindOf(row.kind)) out.Say(host->help_name);
  out.Say("、アーティクル ").Number(row.articles).Say(" 件、スレッド ").Number(row.tops).Say(" 個").Tag("</p>\n");
  // Each page's first and last thread, from the oldest page on.
  struct Span {
    std::string first, last;
    std::int64_t threads = 0;
  };
  std::vector<Span> spans;
  SqliteStatement& tops = catalog_.Statement(kTopsOfBoardSql).Bind(1, board);
  while (tops.Step()) {
    // A full span starts the next page. If a page held 50 threads, 120 threads would fall into
    // spans of 50, 50 and 20, and BoardPage would find the same ones by its offset. The date is
    // copied, since the row's text does not outlast the next step.
    if (spans.empty() || spans.back().threads == kThreadsPerPage) spans.push_back({std::string(tops.Text(1)), {}, 0});
    spans.back().last = tops.Text(1);
    ++spans.back().threads;
  }
  tops.Reset();
  out.Tag("<h2>").Say("スレッドの一覧 (新しい順)").Tag("</h2>\n<ul class=\"pages\">\n");
  // Page 1 is the oldest, so the list runs from the highest number down. The counter stays one
  // above the index, which lets an unsigned number stop at 0 without wrapping.
  for (std::size_t page = spans.size(); page > 0; --page) {
    const Span& span = spans[page - 1];
    out.Tag("<li><a href=\"").Tag(up_).Tag(site_path::BoardPage(board, static_cast<std::int64_t>(page))).Tag("\">");
    // Newest day first, as the list itself runs. The threads are ordered by id, so these are the
    // dates of the highest and lowest ids, not the latest and earliest dates.
    out.Show(Minutes(span.last).substr(0, 10)).Say(" ～ ").Show(Minutes(span.first).substr(0, 10));
    out.Tag("</a> <span class=\"count\">").Say("スレッド ").Number(span.threads).Say(" 個").Tag("</span></li>\n");
  }
  out.Tag("</ul>\n");
  End(out);
}

void SitePages::BoardPage(HtmlText& out, std::int64_t board, std::int64_t page) {
  const std::string path = site_path::BoardPage(board, page);
  Begin(out, path);
  BoardLabel(out, board);
  out.Tag(" (").Number(page).Tag(")");
  Title(out);
  out.Tag("<nav class=\"crumbs\"><a href=\"").Tag(up_).Tag(site_path::Board(board)).Tag("\">");
  BoardLabel(out, board);
  out.Tag("</a>");
  out.Tag("</nav>\n");
  Main(out);
  out.Tag("<h1>");
  BoardLabel(out, board);
  out.Tag("</h1>\n");
  const std::int64_t pages = PagesOf(boards_[board].tops);
  // The pager names no count of pages, so that a board's full pages stay
  // as they are when it gains a page.
  const auto pager = [&]() {
    if (pages < 2) return;
    out.Tag("<nav class=\"pager\">");
    // Higher page numbers hold newer threads. With two pages, page 1 has only the link to the
    // newer threads and page 2 only the one to the older.
    if (page < pages) {
      out.Tag("<a href=\"").Tag(up_).Tag(site_path::BoardPage(board, page + 1)).Tag("\">").Say("← 新しいスレッド").Tag("</a> ");
    }
    if (page > 1) {
      out.Tag("<a href=\"").Tag(up_).Tag(site_path::BoardPage(board, page - 1)).Tag("\">").Say("古いスレッド →").Tag("</a>");
    }
    out.Tag("</nav>\n");
  };
  // The ids come oldest first, as the offset needs, and are kept so that the threads can be
  // written in the opposite order below.
  std::vector<std::int64_t> tops;
  SqliteStatement& on_page = catalog_.Statement(kTopsOfPageSql);
  // The offset skips the pages before: at 50 threads to a page, page 3 starts after the first 100.
  on_page.Bind(1, board).Bind(2, (page - 1) * kThreadsPerPage).Bind(3, kThreadsPerPage);
  while (on_page.Step()) tops.push_back(on_page.Int(0));
  on_page.Reset();
  if (!tops.empty()) {
    out.Tag("<p>").Say("スレッド ").Number(static_cast<std::int64_t>(tops.size())).Say(" 個 (");
    DayOf(out, tops.front());
    out.Say(" ～ ");
    DayOf(out, tops.back());
    out.Tag(")</p>\n");
  }
  pager();
  out.Tag("<ul class=\"threads\">\n");
  for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
    out.Tag("<li><a class=\"whole\" href=\"").Tag(up_).Tag(site_path::Thread(*top)).Tag("\">").Say("スレッド全体");
    out.Tag("</a>\n");
    Tree(out, *top, false);
    out.Tag("</li>\n");
  }
  out.Tag("</ul>\n");
  pager();
  End(out);
}

// ---- a thread and an article --------------------------------------------------------

std::string SitePages::TextOf(std::int64_t id) {
  // The record holds no bodies, so the text is fetched from the archive one article at a time. It
  // is copied before the reset ends the row; an id the archive lacks gives an empty text.
  SqliteStatement& text = db_.Statement(kTextSql).Bind(1, id);
  std::string bytes = text.Step() ? std::string(text.Text(0)) : std::string();
  text.Reset();
  return bytes;
}

void SitePages::Thread(HtmlText& out, std::int64_t top) {
  const std::optional<CatalogArticle> root = catalog_.Article(top);
  // Returns before Begin, so out is left as it was: the caller must ask only for articles in the
  // record to get a page.
  if (!root) return;
  Begin(out, site_path::Thread(top));
  out.Show(root->title).Tag(" - ");
  BoardLabel(out, root->board);
  Title(out);
  out.Tag("<nav class=\"crumbs\"><a href=\"").Tag(up_).Tag(site_path::Board(root->board)).Tag("\">");
  BoardLabel(out, root->board);
  out.Tag("</a>");
  out.Tag("</nav>\n");
  Main(out);
  out.Tag("<h1>").Show(root->title).Tag("</h1>\n");
  Tree(out, top, true);
  // The same statement Tree has just run and reset; it is bound again for a second pass over the
  // thread. Calling Tree inside this loop would disturb it.
  SqliteStatement& thread = catalog_.Statement(ThreadArticlesSql()).Bind(1, top);
  CatalogArticle article;
  while (thread.Step()) {
    ReadCatalogArticle(thread, article);
    out.Tag("<article id=\"a").Number(article.id).Tag("\">\n<h2>");
    ArticleLink(out, article);
    out.Tag("</h2>\n<p class=\"meta\"><span class=\"who\">").Show(article.handle_name);
    if (!article.sender.empty()) out.Tag(" (").Show(article.sender).Tag(")");
    out.Tag("</span> ");
    When(out, article);
    // HTML drops a newline that directly follows <pre>, so the one written here keeps a blank
    // first line of the article from being lost.
    out.Tag("</p>\n<pre class=\"text\">\n").Show(TextOf(article.id)).Tag("</pre>\n</article>\n");
  }
  thread.Reset();
  End(out);
}

// One line of the article's links: the label and the article of `id`
// (none for 0 or an article not on the site).
void SitePages::Related(HtmlText& out, std::string_view label, std::int64_t id) {
  if (id == 0) return;
  // The archive may know an article that the filters kept off the site. Looking it up in the
  // record leaves out the line rather than linking to a page that is not there.
  if (const std::optional<CatalogArticle> other = catalog_.Article(id)) RelatedLine(out, label, *other);
}

// Apart from Related so that a caller with the row already in hand, like the loop over the
// responses in Article, needs no second lookup.
void SitePages::RelatedLine(HtmlText& out, std::string_view label, const CatalogArticle& other) {
  out.Tag("<li><span class=\"label\">").Say(label).Tag("</span> ");
  ArticleLink(out, other);
  out.Tag(" <span class=\"who\">").Show(other.handle_name).Tag("</span></li>\n");
}

// An article can stand in more than one log, and each gets a line, in the order of the logs' ids.
// The names are those the constructor kept, without their folders.
void SitePages::Logs(HtmlText& out, std::int64_t id) {
  SqliteStatement& seen = db_.Statement(kSeenSql).Bind(1, id);
  out.Tag("<h2>").Say("このアーティクルのあったログ").Tag("</h2>\n<ul class=\"logs\">\n");
  while (seen.Step()) out.Tag("<li>").Show(logs_[seen.Int(0)]).Tag("</li>\n");
  seen.Reset();
  out.Tag("</ul>\n");
}

// Takes the article as already read from the record; only its body, its neighbours and its logs
// are looked up here.
void SitePages::Article(HtmlText& out, const CatalogArticle& a) {
  Begin(out, site_path::Article(a.month, a.id));
  out.Show(a.title).Tag(" - ");
  BoardLabel(out, a.board);
  out.Tag(" #").Show(a.shown);
  Title(out);
  out.Tag("<nav class=\"crumbs\"><a href=\"").Tag(up_).Tag(site_path::Board(a.board)).Tag("\">");
  BoardLabel(out, a.board);
  out.Tag("</a> &rsaquo; <a href=\"").Tag(up_).Tag(site_path::Thread(a.top)).Tag("\">").Say("スレッド").Tag("</a>");
  out.Tag("</nav>\n");
  Main(out);
  out.Tag("<h1>").Show(a.title).Tag("</h1>\n<dl class=\"fields\">\n<dt>").Say("ボード").Tag("</dt><dd>");
  BoardLabel(out, a.board);
  out.Tag("</dd>\n<dt>").Say("番号").Tag("</dt><dd>").Show(a.shown).Tag("</dd>\n<dt>").Say("ハンドル");
  out.Tag("</dt><dd><a href=\"").Tag(up_).Tag(site_path::Handle(a.handle)).Tag("\">");
  HandleName(out, a.handle_name);
  out.Tag("</a></dd>\n<dt>").Say("送信者").Tag("</dt><dd>").Show(a.sender).Tag("</dd>\n<dt>").Say("題名");
  out.Tag("</dt><dd>").Show(a.title).Tag("</dd>\n<dt>").Say("日付").Tag("</dt><dd><a href=\"").Tag(up_);
  out.Tag(site_path::Month(a.month)).Tag("\">");
  if (a.iso.empty()) {
    out.Show(a.date);
  } else {
    out.Tag("<time datetime=\"").Show(a.iso).Tag("\">").Show(a.date).Tag("</time>");
  }
  out.Tag("</a></dd>\n</dl>\n<pre class=\"text\">\n").Show(TextOf(a.id)).Tag("</pre>\n");
  out.Tag("<ul class=\"links\">\n");
  // The label tells how the article got its place: with parent 40 and up 40 it hangs under the
  // article it answers, while with parent 40 and up 12 it hangs under another one of its thread.
  if (a.up != 0) Related(out, a.up == a.parent ? "レス元" : "スレッドの元", a.up);
  static const std::string under_sql = ArticlesWhere("a.up = ?1 ORDER BY a.id");
  SqliteStatement& under = catalog_.Statement(under_sql).Bind(1, a.id);
  CatalogArticle response;
  while (under.Step()) {
    ReadCatalogArticle(under, response);
    RelatedLine(out, "レス", response);
  }
  under.Reset();
  // Gives the id at a place in this thread, or 0 past either end, which Related takes as no line.
  // For the first article, at place 0, the step back asks for -1 and gets 0. FirstInt resets the
  // statement, so it can be used twice in a row.
  const auto step = [&](std::int64_t place) {
    if (place < 0) return std::int64_t{0};
    return FirstInt(catalog_.Statement(kThreadStepSql).Bind(1, a.top).Bind(2, place)).value_or(0);
  };
  Related(out, "スレッドの前", step(a.place - 1));
  Related(out, "スレッドの次", step(a.place + 1));
  Related(out, "ボードの前", FirstInt(catalog_.Statement(kBoardBeforeSql).Bind(1, a.board).Bind(2, a.id)).value_or(0));
  Related(out, "ボードの次", FirstInt(catalog_.Statement(kBoardAfterSql).Bind(1, a.board).Bind(2, a.id)).value_or(0));
  out.Tag("</ul>\n");
  Logs(out, a.id);
  End(out);
}

// ---- a month and a handle --------------------------------------------------------------

void SitePages::Month(HtmlText& out, int month) {
  Begin(out, site_path::Month(month));
  MonthName(out, month);
  Title(out);
  out.Tag("<nav class=\"crumbs\"><a href=\"").Tag(up_).Tag(site_path::kMonths).Tag("\">").Say("月別の一覧").Tag("</a>");
  out.Tag("</nav>\n");
  Main(out);
  out.Tag("<h1>");
  MonthName(out, month);
  out.Tag("</h1>\n<nav class=\"pager\">");
  // -1 means there is no such month; 0 would not do, as it is the month of the undated articles
  // and has a page. Empty months are skipped: if 199611 has no articles, 199612 leads back to
  // 199610.
  const std::int64_t before = FirstInt(catalog_.Statement(kMonthBeforeSql).Bind(1, month)).value_or(-1);
  const std::int64_t after = FirstInt(catalog_.Statement(kMonthAfterSql).Bind(1, month)).value_or(-1);
  if (before >= 0) {
    out.Tag("<a href=\"").Tag(up_).Tag(site_path::Month(static_cast<int>(before))).Tag("\">").Say("← ");
    MonthName(out, static_cast<int>(before));
    out.Tag("</a> ");
  }
  if (after >= 0) {
    out.Tag("<a href=\"").Tag(up_).Tag(site_path::Month(static_cast<int>(after))).Tag("\">");
    MonthName(out, static_cast<int>(after));
    out.Say(" →").Tag("</a>");
  }
  out.Tag("</nav>\n<ul class=\"list\">\n");
  SqliteStatement& articles = catalog_.Statement(MonthArticlesSql()).Bind(1, std::int64_t{month});
  CatalogArticle article;
  while (articles.Step()) {
    ReadCatalogArticle(articles, article);
    ListItem(out, article, true);
  }
  articles.Reset();
  out.Tag("</ul>\n");
  End(out);
}

void SitePages::Handle(HtmlText& out, std::int64_t handle) {
  SqliteStatement& name_row = catalog_.Statement(kHandleNameSql).Bind(1, handle);
  // Copied before the reset. A handle without a row gives an empty name, which HandleName shows
  // with the words for an article without one.
  const std::string name = name_row.Step() ? std::string(name_row.Text(0)) : std::string();
  name_row.Reset();
  Begin(out, site_path::Handle(handle));
  HandleName(out, name);
  Title(out);
  out.Tag("<nav class=\"crumbs\"><a href=\"").Tag(up_).Tag(site_path::kHandles).Tag("\">").Say("ハンドル別の一覧").Tag("</a>");
  out.Tag("</nav>\n");
  Main(out);
  out.Tag("<h1>");
  HandleName(out, name);
  out.Tag("</h1>\n<p>").Say("送信者:");
  // One handle may have been used by several senders, so each different one is named once and
  // empty ones are left out.
  SqliteStatement& senders = catalog_.Statement(kSendersSql).Bind(1, handle);
  while (senders.Step()) out.Tag(" ").Show(senders.Text(0));
  senders.Reset();
  out.Tag("</p>\n<ul class=\"list\">\n");
  // Highest id first, the reverse of a month's page, so that what the archive added last stands at
  // the top.
  static const std::string sql = ArticlesWhere("a.handle = ?1 ORDER BY a.id DESC");
  SqliteStatement& articles = catalog_.Statement(sql).Bind(1, handle);
  CatalogArticle article;
  while (articles.Step()) {
    ReadCatalogArticle(articles, article);
    ListItem(out, article, true);
  }
  articles.Reset();
  out.Tag("</ul>\n");
  End(out);
}

// Writes a script and not a page, so it uses none of the frame and clears out itself. The file is
// one call of orbenList with an array of rows, each holding path, date, handle, title and board in
// that order; the function that receives them must read them by the same positions.
void SitePages::List(HtmlText& out, int month) {
  out.Clear();
  // The paths in the rows are counted from the site's folder, without a prefix, so the one left by
  // the page before is dropped.
  up_.clear();
  out.Tag("orbenList([\n");
  SqliteStatement& articles = catalog_.Statement(MonthArticlesSql()).Bind(1, std::int64_t{month});
  CatalogArticle article;
  bool first = true;
  while (articles.Step()) {
    ReadCatalogArticle(articles, article);
    // The comma goes before each row but the first, so none is left hanging at the end, and a
    // month without rows still gives a valid empty array.
    out.Tag(first ? "[" : ",\n[").ScriptString(site_path::Article(article.month, article.id)).Tag(",");
    out.ScriptString(Minutes(article.date)).Tag(",").ScriptString(article.handle_name).Tag(",");
    out.ScriptString(article.title).Tag(",").ScriptString(BoardText(article.board)).Tag("]");
    first = false;
  }
  articles.Reset();
  out.Tag("\n]);\n");
}
