// The pages of the archive's web site, each put together from the site's
// record (site_catalog.h) and, for the texts of the articles and the logs
// they were seen in, the archive: HTML5 in UTF-8, lang="ja", readable
// without a script, every link relative (site_paths.h), one style sheet
// with a light and a dark scheme and a layout for phones. Every text of a
// log goes through HtmlText, which escapes it.
//
// The index lists the sites, their host kinds and boards (articles, first
// and last date) and leads to the months, the handles and the filter page.
// A board's own page lists its pages of threads, newest first; each page
// holds about 100 threads as trees. A thread's page shows its tree and then
// every article of it in reading order. An article's page shows its board,
// number, handle, sender, title and date, its text in a fixed-width block
// that keeps the host's layout (a monospace font that holds Japanese, so a
// full-width character takes two columns), the links to the article it
// answers, those that answer it, the previous and next article of its
// thread and of its board, and the logs it was seen in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "archive/html_text.h"
#include "archive/site_catalog.h"
#include "platform/cp932_utf8_table.h"

class ArchiveDb;

class SitePages {
 public:
  // The pages of the site `catalog` records, whose texts are in `db`;
  // `filters` says what the filters selected (UTF-8, empty for the whole
  // archive).
  SitePages(ArchiveDb& db, SiteCatalog& catalog, std::string filters);

  // Each puts the page into `out` (emptied first).
  void Index(HtmlText& out);
  void Months(HtmlText& out);
  void Handles(HtmlText& out);
  void Filter(HtmlText& out);
  void Board(HtmlText& out, std::int64_t board);
  void BoardPage(HtmlText& out, std::int64_t board, std::int64_t page);
  void Thread(HtmlText& out, std::int64_t top);
  void Article(HtmlText& out, const CatalogArticle& article);
  void Month(HtmlText& out, int month);
  void Handle(HtmlText& out, std::int64_t handle);
  // The titles and handles of a month for the filter page's script.
  void List(HtmlText& out, int month);

  // The style sheet and the filter page's script, as they are.
  static std::string_view StyleSheet();
  static std::string_view FilterScript();

  HtmlText NewText() { return HtmlText(words_); }

 private:
  struct BoardRow {
    std::string site, kind, id, title;
    std::int64_t number = 0, articles = 0, tops = 0, first = 0, last = 0;
  };

  void Begin(HtmlText& out, std::string_view path);
  void Title(HtmlText& out);
  void Main(HtmlText& out);
  void End(HtmlText& out);
  std::string BoardText(std::int64_t board);
  void BoardLabel(HtmlText& out, std::int64_t board);
  void ArticleLink(HtmlText& out, const CatalogArticle& article);
  void ListItem(HtmlText& out, const CatalogArticle& article, bool with_board);
  void Tree(HtmlText& out, std::int64_t top, bool in_page);
  void Related(HtmlText& out, std::string_view label, std::int64_t id);
  void RelatedLine(HtmlText& out, std::string_view label, const CatalogArticle& other);
  void DayOf(HtmlText& out, std::int64_t id);
  std::string TextOf(std::int64_t id);
  void Logs(HtmlText& out, std::int64_t id);

  ArchiveDb& db_;
  SiteCatalog& catalog_;
  std::string filters_;
  Cp932Utf8Table words_;
  std::map<std::int64_t, BoardRow> boards_;
  std::map<std::int64_t, std::string> logs_;  // the log's id to its file name
  std::string up_;                            // from the page at hand to the site's folder
};
