// Bringing the site's record (site_catalog.h) up to the archive, and
// telling which pages that changes. The first run, a run with other
// filters, and a run on an archive that no longer holds every log the site
// was made from make the record again from the whole archive, and every
// page is written (or found unchanged). Any other run reads only what the
// logs added since bring (the articles seen in them, those that answer a
// new article) and finds the pages that change:
// - the page of every article seen in a new log (its text may be longer,
//   its list of logs has grown);
// - every page of a thread that gained or lost an article: its thread page
//   and the pages of all its articles (the previous and next in the thread
//   move); a top that now hangs under a new article loses its thread page;
// - the articles before and after a new one on its board;
// - the board pages that show a changed thread, and every page of a board
//   from the first one whose threads moved (a new thread, or one that went
//   under another), with the board's own page;
// - the months and handles of the new articles.
//
// A thread: every article hangs under the article it answers, when the
// site holds it; one that names none hangs under the root its log names,
// when the site holds that; the others are tops. Where marks make a loop
// (two articles that answer each other), the smallest id in the loop is a
// top, so that every article stands in exactly one thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

class ArchiveDb;
class SiteCatalog;
struct ArticleFilter;

// The pages a run writes beside those it always writes (the indexes, the
// filter page, the style sheet and the script).
struct SiteChanges {
  bool everything = false;  // the record was made again: every page
  std::set<std::int64_t> articles;
  std::set<std::int64_t> threads;       // by their tops
  std::set<std::int64_t> gone_threads;  // tops that hang under another article now
  struct BoardPages {
    std::set<std::int64_t> pages;  // from 1
    std::int64_t from = 0;         // this page and every one after it (0: none)
    std::int64_t pages_before = 0;
  };
  // The boards whose own page is written again, and which of their pages.
  std::map<std::int64_t, BoardPages> boards;
  std::set<int> months;  // month pages and the filter's lists
  std::set<std::int64_t> handles;

  std::int64_t new_articles = 0;
};

// Brings `catalog` up to `db` for the articles `filter` selects, inside a
// transaction the caller holds on the catalog. `filter_key` names the
// filters (FilterKey), so that a run with others makes the record again.
SiteChanges UpdateSiteCatalog(ArchiveDb& db, SiteCatalog& catalog, const ArticleFilter& filter,
                              std::string_view filter_key);

// The filters as one text, the same for the same filters.
std::string FilterKey(const ArticleFilter& filter);
