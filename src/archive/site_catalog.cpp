#include "archive/site_catalog.h"

#include "platform/files.h"

namespace {

// PRAGMA application_id of the record ("ORBS").
constexpr std::int64_t kApplicationId = 0x4F524253;

constexpr std::string_view kTables = R"sql(
CREATE TABLE setting (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE log (id INTEGER PRIMARY KEY, size INTEGER NOT NULL, digest TEXT NOT NULL);
CREATE TABLE board (
  id INTEGER PRIMARY KEY, site TEXT NOT NULL, kind TEXT NOT NULL, number INTEGER NOT NULL,
  board_id TEXT NOT NULL, title TEXT NOT NULL,
  articles INTEGER NOT NULL, tops INTEGER NOT NULL, first INTEGER, last INTEGER);
CREATE TABLE month (month INTEGER PRIMARY KEY, articles INTEGER NOT NULL);
CREATE TABLE handle (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, articles INTEGER NOT NULL);
CREATE TABLE article (
  id INTEGER PRIMARY KEY, board INTEGER NOT NULL, shown TEXT NOT NULL,
  handle INTEGER NOT NULL, sender TEXT NOT NULL, title TEXT NOT NULL, date TEXT NOT NULL,
  iso TEXT NOT NULL, month INTEGER NOT NULL,
  parent INTEGER, root INTEGER,
  up INTEGER, top INTEGER, place INTEGER, depth INTEGER);
)sql";

// An article's parent and root are the archive's (the article it answers,
// the root its log names, when the archive holds them), whether the site
// holds them or not; `up` is made from them (site_update.h).
constexpr std::string_view kArticleIndexes = R"sql(
CREATE INDEX IF NOT EXISTS article_board ON article (board, id);
CREATE INDEX IF NOT EXISTS article_tops ON article (board, id) WHERE up IS NULL;
CREATE INDEX IF NOT EXISTS article_under ON article (up, id) WHERE up IS NOT NULL;
CREATE INDEX IF NOT EXISTS article_thread ON article (top, place);
CREATE INDEX IF NOT EXISTS article_handle ON article (handle, id);
CREATE INDEX IF NOT EXISTS article_month ON article (month, id);
)sql";

constexpr std::string_view kDropArticleIndexes = R"sql(
DROP INDEX IF EXISTS article_board; DROP INDEX IF EXISTS article_tops;
DROP INDEX IF EXISTS article_under; DROP INDEX IF EXISTS article_thread;
DROP INDEX IF EXISTS article_handle; DROP INDEX IF EXISTS article_month;
)sql";

// Every table of the file, of whatever version.
void DropEverything(SqliteConnection& connection) {
  WriteTransaction transaction(connection);
  for (;;) {
    const std::string table = connection.QueryText(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' LIMIT 1");
    if (table.empty()) break;
    connection.Execute("DROP TABLE \"" + table + "\"");
  }
  transaction.Commit();
}

void Settle(SqliteConnection& connection) {
  const bool ours = connection.QueryInt("PRAGMA application_id") == kApplicationId;
  if (ours && connection.QueryInt("PRAGMA user_version") == SiteCatalog::kVersion) return;
  DropEverything(connection);
  WriteTransaction transaction(connection);
  connection.Execute(kTables);
  connection.Execute(kArticleIndexes);
  connection.Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
  connection.Execute("PRAGMA user_version = " + std::to_string(SiteCatalog::kVersion));
  transaction.Commit();
}

}  // namespace

const std::string_view kCatalogArticleColumns =
    "a.id, a.board, a.shown, a.handle, h.name, a.sender, a.title, a.date, a.iso, a.month,"
    " a.parent, a.up, a.top, a.place, a.depth";

std::optional<std::int64_t> FirstInt(SqliteStatement& statement) {
  std::optional<std::int64_t> value;
  if (statement.Step() && !statement.IsNull(0)) value = statement.Int(0);
  statement.Reset();
  return value;
}

void ReadCatalogArticle(const SqliteStatement& row, CatalogArticle& a) {
  a.id = row.Int(0);
  a.board = row.Int(1);
  a.shown = row.Text(2);
  a.handle = row.Int(3);
  a.handle_name = row.Text(4);
  a.sender = row.Text(5);
  a.title = row.Text(6);
  a.date = row.Text(7);
  a.iso = row.Text(8);
  a.month = static_cast<int>(row.Int(9));
  a.parent = row.Int(10);
  a.up = row.Int(11);
  a.top = row.Int(12);
  a.place = row.Int(13);
  a.depth = static_cast<int>(row.Int(14));
}

SiteCatalog::SiteCatalog(const std::string& dir)
    : connection_(JoinPath(dir, kCatalogName), SqliteConnection::Mode::kReadWriteCreate) {
  // Another run on the same site waits for this one to end.
  connection_.Execute("PRAGMA busy_timeout = 600000");
  // 2 MiB of pages in memory, as the archive keeps: a run's memory stays
  // the same whatever the site's size, and a larger cache saves little (the
  // pages read again come from the system's file cache).
  connection_.Execute("PRAGMA cache_size = -2048");
  Settle(connection_);
}

SqliteStatement& SiteCatalog::Statement(std::string_view sql) {
  std::unique_ptr<SqliteStatement>& statement = statements_[sql.data()];
  if (!statement) statement = std::make_unique<SqliteStatement>(connection_, sql);
  return *statement;
}

std::string SiteCatalog::Setting(std::string_view name) {
  static constexpr std::string_view sql = "SELECT value FROM setting WHERE name = ?1";
  SqliteStatement& statement = Statement(sql).Bind(1, name);
  std::string value = statement.Step() ? std::string(statement.Text(0)) : std::string();
  statement.Reset();
  return value;
}

void SiteCatalog::SetSetting(std::string_view name, std::string_view value) {
  static constexpr std::string_view sql = "INSERT OR REPLACE INTO setting (name, value) VALUES (?1, ?2)";
  Statement(sql).Bind(1, name).Bind(2, value).Run();
}

void SiteCatalog::Clear() {
  // The statements on the tables go first: a table cannot be dropped under them.
  statements_.clear();
  connection_.Execute(kDropArticleIndexes);
  connection_.Execute("DELETE FROM article; DELETE FROM board; DELETE FROM month; DELETE FROM log;"
                      " UPDATE handle SET articles = 0;");
}

void SiteCatalog::Reindex() { connection_.Execute(kArticleIndexes); }

std::optional<CatalogArticle> SiteCatalog::Article(std::int64_t id) {
  static const std::string sql = "SELECT " + std::string(kCatalogArticleColumns) +
                                 " FROM article a JOIN handle h ON h.id = a.handle WHERE a.id = ?1";
  SqliteStatement& statement = Statement(sql).Bind(1, id);
  std::optional<CatalogArticle> article;
  if (statement.Step()) ReadCatalogArticle(statement, article.emplace());
  statement.Reset();
  return article;
}
