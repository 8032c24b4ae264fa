// The site's own record of what it was made from, kept beside the pages in
// the site's folder (.orben-site.sqlite): the filters and the logs of the
// archive the site holds, and for every article on it what its pages and
// the pages around it show of it (board, number, handle, sender, title,
// date) and where it stands: the article it hangs under in its thread, its
// thread's top, its place in the thread in reading order; the boards,
// months and handles with their counts. The next run reads the articles of
// the logs added since out of the archive and finds from this record the
// few pages that change, without reading the whole archive again; and the
// lists of the site (a board's threads, a month, a handle) come from here,
// in the order of its indexes, one row at a time. It holds nothing that the
// archive does not: a record of another version, or none, is made again
// from the archive.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archive/sqlite_connection.h"

// The file of the record in the site's folder.
inline constexpr std::string_view kCatalogName = ".orben-site.sqlite";

// An article as the site shows it (UTF-8).
struct CatalogArticle {
  std::int64_t id = 0;      // the archive's id: the page's name
  std::int64_t board = 0;   // the archive's board row
  std::string shown;        // the number as the host shows it ("1231", "12#0005")
  std::int64_t handle = 0;  // the row of its handle
  std::string handle_name;
  std::string sender;
  std::string title;
  std::string date;  // "1996-12-20 23:31:02", or as the log writes a date that is none
  std::string iso;   // "1996-12-20T23:31:02+09:00", empty without a date
  int month = 0;     // 199612, 0 without a date
  std::int64_t parent = 0;  // the article it answers in the archive (0: none)
  std::int64_t up = 0;      // the article it hangs under in its thread (0: a top)
  std::int64_t top = 0;     // its thread's top
  std::int64_t place = 0;   // its place in the thread in reading order, from 0
  int depth = 0;            // how far below the top it hangs
};

class SiteCatalog {
 public:
  // The version of the record: a record of another version is made again.
  static constexpr int kVersion = 1;

  // Opens the record of the site in `dir`, made (empty) when there is none
  // or it is of another version. A failure is the run-time error.
  explicit SiteCatalog(const std::string& dir);
  SiteCatalog(const SiteCatalog&) = delete;
  SiteCatalog& operator=(const SiteCatalog&) = delete;

  SqliteConnection& connection() { return connection_; }
  // The statement of `sql`, prepared on first use and kept (pass the same
  // constant every time).
  SqliteStatement& Statement(std::string_view sql);

  // A setting, empty when it was never set.
  std::string Setting(std::string_view name);
  void SetSetting(std::string_view name, std::string_view value);

  // Empties the record of the site's articles, boards, months and logs
  // (the handles keep their rows, so that a handle's page keeps its name);
  // the indexes of the articles are made again by Reindex, after the rows
  // went in.
  void Clear();
  void Reindex();

  std::optional<CatalogArticle> Article(std::int64_t id);

 private:
  SqliteConnection connection_;
  std::map<const char*, std::unique_ptr<SqliteStatement>> statements_;
};

// The first column of the statement's first row; nothing when it gives no
// row, or NULL there. The statement is reset.
std::optional<std::int64_t> FirstInt(SqliteStatement& statement);

// The columns Article reads, and the row read into `article`.
extern const std::string_view kCatalogArticleColumns;
void ReadCatalogArticle(const SqliteStatement& row, CatalogArticle& article);
