// orben-archive list: the boards of the archive (their articles, first and
// last date), or with --board the threads of a board as trees, newest
// thread first.
#include "archive/article_filter.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_article.h"
#include "archive/thread_tree.h"

namespace {

constexpr std::string_view kUsage = R"(使い方: orben-archive list [--site 名前] [--board ボード]
  ボードごとにサイト・ホストの種類・番号・ID・題名・アーティクル数・最初と最後の日付を
  表示します。--board (番号か ID) を付けると、そのボードのスレッドを新しい順に木として
  表示します。
)";

constexpr KnownOption kOptions[] = {kDbOption, kFilterOptions[0], kFilterOptions[2]};

// Every board with its articles; the dates come from the ids, which stand in
// date order, through the index of the board's articles.
constexpr std::string_view kBoardsSql =
    "SELECT b.site, b.kind, b.number, b.board_id, b.title, count(a.id),"
    " (SELECT iso_date FROM article WHERE board = b.id AND iso_date IS NOT NULL ORDER BY id LIMIT 1),"
    " (SELECT iso_date FROM article WHERE board = b.id AND iso_date IS NOT NULL ORDER BY id DESC LIMIT 1)"
    " FROM board b LEFT JOIN article a ON a.board = b.id"
    " WHERE (?1 IS NULL OR b.site = ?1) GROUP BY b.id ORDER BY b.site, b.kind, b.number, b.key";

// The articles of the board that stand at the top of a tree: no parent in
// the archive, and no root of their log in it either.
constexpr std::string_view kTopsSql =
    "SELECT a.id FROM article a JOIN board b ON b.id = a.board"
    " WHERE (?1 IS NULL OR b.site = ?1) AND (?2 IS NULL OR b.number = ?2)"
    " AND (?3 IS NULL OR lower(b.board_id) = lower(?3)) AND a.parent IS NULL"
    " AND NOT EXISTS (SELECT 1 FROM article r WHERE r.message_id = a.root_message_id AND r.id <> a.id)"
    " ORDER BY a.id DESC";

std::string DayOf(std::string_view iso_date) {
  return iso_date.size() >= 10 ? std::string(iso_date.substr(0, 10)) : std::string("-");
}

void BindSite(SqliteStatement& statement, const ArticleFilter& filter) {
  if (filter.site) {
    statement.Bind(1, *filter.site);
  } else {
    statement.BindNull(1);
  }
}

int ListBoards(ArchiveDb& db, Printer& out, const ArticleFilter& filter) {
  SqliteStatement& statement = db.Statement(kBoardsSql);
  BindSite(statement, filter);
  while (statement.Step()) {
    out.Show(std::string(statement.Text(0)) + "  " + std::string(statement.Text(1)) + "  " +
             std::to_string(statement.Int(2)) + "  " + std::string(statement.Text(3)) + "  " +
             OneLine(statement.Text(4)) + "  ");
    out.Say(std::to_string(statement.Int(5)) + " 件  ");
    out.Show(DayOf(statement.Text(6)));
    out.Say(" ～ ");
    out.Show(DayOf(statement.Text(7)));
    out.Say("\n");
  }
  statement.Reset();
  return 0;
}

int ListThreads(ArchiveDb& db, Printer& out, const ArticleFilter& filter) {
  SqliteStatement& statement = db.Statement(kTopsSql);
  BindSite(statement, filter);
  if (filter.board_number) statement.Bind(2, *filter.board_number);
  if (filter.board_id) statement.Bind(3, *filter.board_id);
  std::vector<std::int64_t> tops;
  while (statement.Step()) tops.push_back(statement.Int(0));
  statement.Reset();
  for (std::int64_t top : tops) PrintThreadTree(db, out, top, 0);
  return tops.empty() ? 1 : 0;
}

int RunList(ArchiveRun& run, const ParsedOptions& options) {
  std::string problem;
  const std::optional<ArticleFilter> filter = ReadFilter(options, problem);
  if (!filter) return UsageError(run, ListCommand(), problem);
  if (!options.operands().empty()) return UsageError(run, ListCommand(), "引数が多すぎます。");
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;
  if (filter->board_number || filter->board_id) return ListThreads(*db, run.out, *filter);
  return ListBoards(*db, run.out, *filter);
}

}  // namespace

const ArchiveCommand& ListCommand() {
  static constexpr ArchiveCommand kCommand{.name = "list",
                                           .summary = "ボードの一覧か、ボードのスレッドを表示します",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunList};
  return kCommand;
}
