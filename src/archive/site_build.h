// One run of orben-archive html: the site of the archive (or of what the
// filters select) made or brought up to date in a folder. The site's
// record is brought up to the archive (site_update.h) and the pages that
// change are written (site_pages.h, site_files.h); the first run, and any
// run that made the record again, writes every page and removes those no
// longer on the site. Everything is read from one snapshot of the archive
// (another orben-archive may add a log meanwhile), and the record is
// changed in one transaction at the end, so that a run stopped half way
// leaves the record as the run before left it: the next one writes again
// what this one wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ArchiveDb;
struct ArticleFilter;

struct SiteCounts {
  std::int64_t written = 0;
  std::int64_t kept = 0;  // the pages of the site that were right as they stood
  std::int64_t removed = 0;
  std::int64_t articles = 0;  // on the site
  std::int64_t new_articles = 0;
};

// Told after every page, with the pages done and the pages to do.
using SiteProgress = std::function<void(std::int64_t done, std::int64_t all)>;

// What the folder asked for is.
enum class SiteFolder {
  kSite,     // a site made by orben-archive html (or a new folder)
  kEmpty,    // an empty folder
  kForeign,  // a folder that holds other files: not written into
  kNotAFolder,
};
SiteFolder LookAtSiteFolder(const std::string& dir);

// Makes or brings up to date the site of `db` in `dir` (made when it is
// missing), with the articles `filter` selects; `filters` says which, in
// words, on the index. A failure is the run-time error.
SiteCounts BuildSite(ArchiveDb& db, const ArticleFilter& filter, const std::string& filters,
                     const std::string& dir, const SiteProgress& progress);
