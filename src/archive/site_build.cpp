/*
 * Writes the archive out as a folder of HTML pages and keeps that folder in step on later runs.
 * BuildSite brings the folder's catalog up to date from one snapshot of the archive, and the
 * changes that come out of this tell SiteWriter what to write: the whole site, followed by a sweep
 * of leftover pages, or just the pages concerned. Each page is built in one shared text buffer and
 * then put to its path, so filling and putting must alternate. The catalog's transaction is
 * committed after the last page. LookAtSiteFolder stands apart and tells what kind of folder a
 * path is.
 */
#include "archive/site_build.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "archive/archive_db.h"
#include "archive/article_filter.h"
#include "archive/site_catalog.h"
#include "archive/site_files.h"
#include "archive/site_pages.h"
#include "archive/site_paths.h"
#include "archive/site_update.h"
#include "archive/sqlite_connection.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kBoardsSql = "SELECT id, tops FROM board ORDER BY id";
constexpr std::string_view kMonthsSql = "SELECT month FROM month WHERE articles > 0 ORDER BY month";
constexpr std::string_view kHandlesSql = "SELECT id FROM handle WHERE articles > 0 ORDER BY id";
// An article with no `up` is the top of a thread, and a thread's page is named by that article's
// id.
constexpr std::string_view kTopsSql = "SELECT id FROM article WHERE up IS NULL ORDER BY id";
// This query and the next ones with SELECT 1 answer whether something is still on the site: a row
// means that its page stays.
constexpr std::string_view kTopSql = "SELECT 1 FROM article WHERE id = ?1 AND up IS NULL";
constexpr std::string_view kInMonthSql = "SELECT 1 FROM article WHERE id = ?1 AND month = ?2";
constexpr std::string_view kMonthSql = "SELECT 1 FROM month WHERE month = ?1 AND articles > 0";
constexpr std::string_view kHandleSql = "SELECT 1 FROM handle WHERE id = ?1 AND articles > 0";
constexpr std::string_view kBoardTopsSql = "SELECT tops FROM board WHERE id = ?1";
// Counts one page for each article, thread, board and handle, two for each month (its page and its
// list), and each board's numbered pages, rounded up: 101 tops at 50 a page give (101 + 49) / 50 =
// 3. The sum over no boards is NULL, hence coalesce. A new kind of page must be added here as well
// as in WriteEverything.
constexpr std::string_view kPageCountSql =
    "SELECT (SELECT count(*) FROM article) + (SELECT count(*) FROM article WHERE up IS NULL)"
    " + (SELECT count(*) FROM board) + (SELECT coalesce(sum((tops + ?1 - 1) / ?1), 0) FROM board)"
    " + 2 * (SELECT count(*) FROM month WHERE articles > 0)"
    " + (SELECT count(*) FROM handle WHERE articles > 0)";
// index.html, months.html, handles.html, filter.html, style.css, filter.js.
constexpr std::int64_t kFixedPages = 6;

// The aliases a and h are the ones the query gives the two tables for kCatalogArticleColumns;
// ReadCatalogArticle reads the rows.
std::string ArticlesSql() {
  return "SELECT " + std::string(kCatalogArticleColumns) +
         " FROM article a JOIN handle h ON h.id = a.handle ORDER BY a.id";
}

// One run's writing of the pages.
class SiteWriter {
 public:
  // text_ is made by pages_, so pages_ must stay declared before it. The catalog and the progress
  // callback are held by reference and must outlive the writer.
  SiteWriter(ArchiveDb& db, SiteCatalog& catalog, const std::string& filters, const std::string& dir,
             const SiteProgress& progress)
      : catalog_(catalog), pages_(db, catalog, filters), files_(dir), text_(pages_.NewText()), progress_(progress) {}

  void Write(const SiteChanges& changes) {
    // The total is set before the first Put, which reports against it.
    all_ = kFixedPages + (changes.everything ? PagesOfSite() : PagesChanged(changes));
    WriteIndexes();
    if (changes.everything) {
      WriteEverything();
      // The sweep compares the folder with the whole catalog. A run of changes does without it and
      // removes just the pages its changes name.
      Sweep();
    } else {
      WriteChanged(changes);
    }
  }

  // To be called after Write, as it reads the tallies of files_. What was not written counts as
  // kept: a site of 1000 pages with 40 written has 960 kept. BuildSite fills in new_articles.
  SiteCounts Counts() {
    const std::int64_t site_pages = kFixedPages + PagesOfSite();
    return SiteCounts{.written = files_.written(),
                      .kept = site_pages - files_.written(),
                      .removed = files_.removed(),
                      .articles = catalog_.connection().QueryInt("SELECT count(*) FROM article"),
                      .new_articles = 0};
  }

 private:
  std::int64_t PagesOfSite() { return FirstInt(catalog_.Statement(kPageCountSql).Bind(1, kThreadsPerPage)).value_or(0); }

  // A lower figure than the real one is possible: a board counts its own page and the listed
  // pages, but not the range that starts at `from` nor the neighbour page WriteChanged may add.
  // Put allows for that.
  static std::int64_t PagesChanged(const SiteChanges& changes) {
    std::int64_t count = static_cast<std::int64_t>(changes.articles.size() + changes.threads.size() +
                                                   2 * changes.months.size() + changes.handles.size());
    for (const auto& [board, pages] : changes.boards) count += 1 + static_cast<std::int64_t>(pages.pages.size());
    return count;
  }

  // Writes whatever text_ holds at that moment, so the page must have been built just before.
  void Put(const std::string& path) {
    files_.Put(path, text_.text());
    ++done_;
    // The total never falls below the pages done: if 20 were expected, the 23rd is reported as 23
    // of 23. The callback may be empty.
    if (progress_) progress_(done_, std::max(done_, all_));
  }

  // Runs in both kinds of run. The number of files put here must equal kFixedPages, or the totals
  // and the kept count go wrong.
  void WriteIndexes() {
    pages_.Index(text_);
    Put(std::string(site_path::kIndex));
    pages_.Months(text_);
    Put(std::string(site_path::kMonths));
    pages_.Handles(text_);
    Put(std::string(site_path::kHandles));
    pages_.Filter(text_);
    Put(std::string(site_path::kFilter));
    // The buffer still holds the filter page; without clearing it the style sheet would follow
    // that page in the same file.
    text_.Clear();
    text_.Tag(SitePages::StyleSheet());
    Put(std::string(site_path::kStyle));
    text_.Clear();
    text_.Tag(SitePages::FilterScript());
    Put(std::string(site_path::kScript));
  }

  void WriteBoard(std::int64_t board, std::int64_t page) {
    pages_.BoardPage(text_, board, page);
    Put(site_path::BoardPage(board, page));
  }

  void WriteMonth(int month) {
    pages_.Month(text_, month);
    Put(site_path::Month(month));
    pages_.List(text_, month);
    Put(site_path::List(month));
  }

  void WriteEverything() {
    SqliteStatement& boards = catalog_.Statement(kBoardsSql);
    while (boards.Step()) {
      const std::int64_t board = boards.Int(0);
      pages_.Board(text_, board);
      Put(site_path::Board(board));
      // Numbered pages start at 1 and are files of their own beside the board's page.
      for (std::int64_t page = 1, pages = PagesOf(boards.Int(1)); page <= pages; ++page) WriteBoard(board, page);
    }
    boards.Reset();
    SqliteStatement& tops = catalog_.Statement(kTopsSql);
    while (tops.Step()) {
      pages_.Thread(text_, tops.Int(0));
      Put(site_path::Thread(tops.Int(0)));
    }
    tops.Reset();
    static const std::string sql = ArticlesSql();
    SqliteStatement& articles = catalog_.Statement(sql);
    CatalogArticle article;
    // The articles are read row by row into one reused object, so the whole archive is never in
    // memory at once.
    while (articles.Step()) {
      ReadCatalogArticle(articles, article);
      pages_.Article(text_, article);
      Put(site_path::Article(article.month, article.id));
    }
    articles.Reset();
    SqliteStatement& months = catalog_.Statement(kMonthsSql);
    while (months.Step()) WriteMonth(static_cast<int>(months.Int(0)));
    months.Reset();
    SqliteStatement& handles = catalog_.Statement(kHandlesSql);
    while (handles.Step()) {
      pages_.Handle(text_, handles.Int(0));
      Put(site_path::Handle(handles.Int(0)));
    }
    handles.Reset();
  }

  void WriteChanged(const SiteChanges& changes) {
    for (const auto& [board, dirty] : changes.boards) {
      pages_.Board(text_, board);
      Put(site_path::Board(board));
      // The number of pages as it is now, to be set against dirty.pages_before; a board with no
      // row counts as having no tops.
      const std::int64_t pages = PagesOf(FirstInt(catalog_.Statement(kBoardTopsSql).Bind(1, board)).value_or(0));
      for (const std::int64_t page : dirty.pages) {
        // Pages from dirty.from on are left to the next loop, so none is written twice; a `from`
        // of 0 means there is no such range. With pages {1, 4}, from 3 and five pages in all, this
        // loop writes 1 and the next writes 3, 4 and 5.
        if (page <= pages && (dirty.from == 0 || page < dirty.from)) WriteBoard(board, page);
      }
      for (std::int64_t page = dirty.from; dirty.from > 0 && page <= pages; ++page) WriteBoard(board, page);
      // The last page before gains a link to the pages after it, or the
      // last page now loses one.
      const std::int64_t last_of_both = std::min(pages, dirty.pages_before);
      // The further tests skip a page the loops above have written. Going from 3 pages to 4 with
      // just page 4 dirty, the lower of the two is 3, which is written again for its link.
      if (pages != dirty.pages_before && last_of_both > 0 && !dirty.pages.contains(last_of_both) &&
          (dirty.from == 0 || last_of_both < dirty.from)) {
        WriteBoard(board, last_of_both);
      }
      // When a board shrinks from 5 pages to 3, pages 4 and 5 are removed.
      for (std::int64_t page = pages + 1; page <= dirty.pages_before; ++page) {
        files_.Remove(site_path::BoardPage(board, page));
      }
    }
    for (const std::int64_t top : changes.gone_threads) files_.Remove(site_path::Thread(top));
    for (const std::int64_t top : changes.threads) {
      pages_.Thread(text_, top);
      Put(site_path::Thread(top));
    }
    for (const std::int64_t id : changes.articles) {
      const std::optional<CatalogArticle> article = catalog_.Article(id);
      // An id without a row in the catalog has no page to write, and its path could not be built,
      // as the month comes from the row.
      if (!article) continue;
      pages_.Article(text_, *article);
      Put(site_path::Article(article->month, article->id));
    }
    for (const int month : changes.months) WriteMonth(month);
    for (const std::int64_t handle : changes.handles) {
      pages_.Handle(text_, handle);
      Put(site_path::Handle(handle));
    }
  }

  // Takes away the pages of articles, threads, boards, months and handles
  // that are no longer on the site.
  void Sweep() {
    using site_path::MonthOfName;
    using site_path::NumberOfName;
    // Only kInMonthSql has a second parameter; for the other queries `b` is ignored and the
    // callers pass 0.
    const auto holds = [&](std::string_view sql, std::int64_t a, std::int64_t b) {
      SqliteStatement& statement = catalog_.Statement(sql).Bind(1, a);
      if (sql == kInMonthSql) statement.Bind(2, b);
      return FirstInt(statement).has_value();
    };
    // The first test says whether a name has the form of a page, the second whether that page is
    // still on the site. The second dereferences the parsed name without looking, so it may be
    // asked only about names the first has accepted. This holds for the sweeps below too.
    files_.Sweep(
        std::string(site_path::kBoards), [&](std::string_view name) { return BoardOfName(name).has_value(); },
        [&](std::string_view name) {
          const auto [board, page] = *BoardOfName(name);
          const std::optional<std::int64_t> tops = FirstInt(catalog_.Statement(kBoardTopsSql).Bind(1, board));
          // The board's own page has page number 0, so it stays as long as the board has a row.
          return tops && page <= PagesOf(*tops);
        });
    files_.Sweep(
        std::string(site_path::kThreads), [](std::string_view name) { return NumberOfName(name, ".html").has_value(); },
        [&](std::string_view name) { return holds(kTopSql, *NumberOfName(name, ".html"), 0); });
    const std::string articles = JoinPath(files_.dir(), site_path::kArticles);
    // Articles lie in one folder a month. Both the id and the month must agree, so the page of an
    // article now under another month is taken out of the old folder.
    for (const std::string& folder : NamesIn(articles)) {
      const std::optional<int> month = MonthOfName(folder);
      // A folder whose name is not a month is left alone.
      if (!month) continue;
      files_.Sweep(
          std::string(site_path::kArticles) + "/" + folder,
          [](std::string_view name) { return NumberOfName(name, ".html").has_value(); },
          [&](std::string_view name) { return holds(kInMonthSql, *NumberOfName(name, ".html"), *month); });
      ::rmdir(JoinPath(articles, folder).c_str());  // when it is empty now
    }
    files_.Sweep(
        std::string(site_path::kMonthPages), [](std::string_view name) { return MonthOfName(name, ".html").has_value(); },
        [&](std::string_view name) { return holds(kMonthSql, *MonthOfName(name, ".html"), 0); });
    files_.Sweep(
        std::string(site_path::kLists), [](std::string_view name) { return MonthOfName(name, ".js").has_value(); },
        [&](std::string_view name) { return holds(kMonthSql, *MonthOfName(name, ".js"), 0); });
    files_.Sweep(
        std::string(site_path::kHandlePages),
        [](std::string_view name) { return NumberOfName(name, ".html").has_value(); },
        [&](std::string_view name) { return holds(kHandleSql, *NumberOfName(name, ".html"), 0); });
  }

  // The board and the page (0 for the board's own page) of a name in b/.
  static std::optional<std::pair<std::int64_t, std::int64_t>> BoardOfName(std::string_view name) {
    // "12.html" gives board 12 and page 0, "12-3.html" gives board 12 and page 3. "12-0.html" is
    // refused below, since 0 already stands for the board's own page.
    if (const auto board = site_path::NumberOfName(name, ".html")) return std::pair{*board, std::int64_t{0}};
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto board = site_path::NumberOfName(name.substr(0, dash), "");
    const auto page = site_path::NumberOfName(name.substr(dash + 1), ".html");
    if (!board || !page || *page == 0) return std::nullopt;
    return std::pair{*board, *page};
  }

  SiteCatalog& catalog_;
  SitePages pages_;
  SiteFiles files_;
  HtmlText text_;
  const SiteProgress& progress_;
  std::int64_t done_ = 0;
  // The expected total of this run, set by Write.
  std::int64_t all_ = 0;
};

// Holds a read transaction on the archive, so that every read sees the
// same archive.
class ArchiveSnapshot {
 public:
  explicit ArchiveSnapshot(SqliteConnection& connection) : connection_(connection) {
    connection_.Execute("BEGIN");
    // The snapshot begins with the first read.
    connection_.QueryInt("SELECT count(*) FROM log");
  }
  // A read leaves nothing to keep: the end is the same whatever went before.
  ~ArchiveSnapshot() { sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr); }
  // A copy would end the same transaction a second time.
  ArchiveSnapshot(const ArchiveSnapshot&) = delete;
  ArchiveSnapshot& operator=(const ArchiveSnapshot&) = delete;

 private:
  SqliteConnection& connection_;
};

}  // namespace

SiteFolder LookAtSiteFolder(const std::string& dir) {
  struct stat about {};
  // A path that does not exist yet counts as a site, one that BuildSite can make. Any other
  // failure of stat, such as a file in the middle of the path, gives kNotAFolder.
  if (::stat(dir.c_str(), &about) != 0) return errno == ENOENT ? SiteFolder::kSite : SiteFolder::kNotAFolder;
  if (!S_ISDIR(about.st_mode)) return SiteFolder::kNotAFolder;
  // The catalog file is the mark of a site, so it is looked for before the contents are: a folder
  // with files but no catalog is foreign.
  if (FileExists(JoinPath(dir, kCatalogName))) return SiteFolder::kSite;
  return NamesIn(dir).empty() ? SiteFolder::kEmpty : SiteFolder::kForeign;
}

SiteCounts BuildSite(ArchiveDb& db, const ArticleFilter& filter, const std::string& filters,
                     const std::string& dir, const SiteProgress& progress) {
  MakeFoldersOf(dir + "/", 1);  // the folder and those above it
  SiteCatalog catalog(dir);
  WriteTransaction record(catalog.connection());
  // Held until the function ends, since the pages are built with the archive at hand after the
  // catalog is updated; articles added meanwhile by another connection do not show up in half of
  // the site.
  const ArchiveSnapshot snapshot(db.connection());
  const SiteChanges changes = UpdateSiteCatalog(db, catalog, filter, FilterKey(filter));
  SiteWriter writer(db, catalog, filters, dir, progress);
  writer.Write(changes);
  // Counted through the catalog's own connection, which sees the changes not yet committed.
  SiteCounts counts = writer.Counts();
  counts.new_articles = changes.new_articles;
  // If an exception ends the run earlier, the catalog stays as it was, and the next run finds the
  // same changes and writes their pages again. Committed sooner, it would record pages that were
  // never written.
  record.Commit();
  return counts;
}
