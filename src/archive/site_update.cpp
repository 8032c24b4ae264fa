/*
 * Brings the site's record in line with the archive and reports in SiteChanges which pages that
 * affects. Run compares the logs and the filter key with those of the last run: if the old logs
 * still lead the list and the filter is the same, AddSince works through the new logs alone,
 * otherwise Rebuild fills an emptied record. Both go the same way: insert the articles, set what
 * each hangs under (`up`), number the threads from their tops, then count boards, months and
 * handles. Each step reads what the one before wrote, so the order matters. AddSince also keeps a
 * Held of each article that may move, taken before `up` changes, to tell which threads and board
 * pages came, went or shifted.
 */
#include "archive/site_update.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/archive_db.h"
#include "archive/article_filter.h"
#include "archive/site_catalog.h"
#include "archive/site_paths.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_article.h"

namespace {

// ---- what the record takes from the archive ---------------------------------

// The columns of an article the record keeps, with its board (FromArchive
// reads them in this order).
constexpr std::string_view kArticleSql =
    "SELECT a.id, a.board, b.site, b.kind, b.number, b.board_id, b.title, a.note, a.shown_number,"
    " a.handle, a.sender, a.title, a.date, a.iso_date, a.parent, a.root_message_id, a.message_id"
    " FROM article a JOIN board b ON b.id = a.board WHERE ";

// The order by id also decides the handles' rows, since HandleRow gives a new name its row when
// its first article is inserted.
std::string EverySelectedSql() { return std::string(kArticleSql) + FilterCondition("a.id") + " ORDER BY a.id"; }
std::string OneSelectedSql() { return std::string(kArticleSql) + "a.id = ?1 AND " + FilterCondition("a.id"); }

// Ordered by id, like kRecordedLogsSql and with the same columns, because Run compares the two
// lists position by position.
constexpr std::string_view kLogsSql = "SELECT id, size, digest FROM log ORDER BY id";
constexpr std::string_view kMessageIdSql = "SELECT id FROM article WHERE message_id = ?1";
constexpr std::string_view kSeenSinceSql = "SELECT article, log FROM seen WHERE log >= ?1";
constexpr std::string_view kAnswersSql = "SELECT id FROM article WHERE parent = ?1";
// Articles with a parent are left out, as BindLinks uses the root only for an article that names
// no parent.
constexpr std::string_view kUnderRootSql =
    "SELECT id FROM article WHERE root_message_id = ?1 AND parent IS NULL AND id <> ?2";
constexpr std::string_view kLinksSql =
    "SELECT a.parent, a.root_message_id, a.message_id FROM article a WHERE a.id = ?1";

// ---- the record's own statements ---------------------------------------------

constexpr std::string_view kInsertSql =
    "INSERT INTO article (id, board, shown, handle, sender, title, date, iso, month, parent, root)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr std::string_view kHandleSql = "SELECT id FROM handle WHERE name = ?1";
constexpr std::string_view kNewHandleSql = "INSERT INTO handle (name, articles) VALUES (?1, 0) RETURNING id";
constexpr std::string_view kBoardSql =
    "INSERT OR IGNORE INTO board (id, site, kind, number, board_id, title, articles, tops)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0)";
constexpr std::string_view kHoldsSql = "SELECT top, up, board, month, handle FROM article WHERE id = ?1";
// ?10 and ?11 as BindLinks binds them.
constexpr std::string_view kSetLinksSql = "UPDATE article SET parent = ?10, root = ?11 WHERE id = ?1";
// What an article hangs under: the article it answers, when the site holds
// it; for one that answers none, its log's root, when the site holds it.
constexpr std::string_view kUpRule =
    "CASE WHEN parent IS NOT NULL THEN (SELECT p.id FROM article p WHERE p.id = article.parent)"
    " WHEN root IS NOT NULL AND root <> id THEN (SELECT r.id FROM article r WHERE r.id = article.root) END";
constexpr std::string_view kUpSql = "SELECT up FROM article WHERE id = ?1";
constexpr std::string_view kCutSql = "UPDATE article SET up = NULL WHERE id = ?1";
constexpr std::string_view kUnderSql = "SELECT id FROM article WHERE up = ?1 ORDER BY id";
constexpr std::string_view kPlaceSql = "UPDATE article SET top = ?2, place = ?3, depth = ?4 WHERE id = ?1";
constexpr std::string_view kTopsSql = "SELECT id FROM article WHERE up IS NULL ORDER BY id";
constexpr std::string_view kOutsideSql = "SELECT id FROM article WHERE top IS NULL ORDER BY id LIMIT 1";
// Counts the tops with smaller ids, so ?2 need not be a top itself. That lets AddSince ask for the
// place where a thread that has gone used to stand.
constexpr std::string_view kRankSql =
    "SELECT count(*) FROM article WHERE board = ?1 AND up IS NULL AND id < ?2";
constexpr std::string_view kBoardBeforeSql =
    "SELECT id FROM article WHERE board = ?1 AND id < ?2 ORDER BY id DESC LIMIT 1";
constexpr std::string_view kBoardAfterSql =
    "SELECT id FROM article WHERE board = ?1 AND id > ?2 ORDER BY id LIMIT 1";
constexpr std::string_view kBoardTopsSql = "SELECT tops FROM board WHERE id = ?1";
// `first` and `last` hold ids of articles, not dates, and pass over undated ones (month 0). A
// board without a dated article gets NULL in both.
constexpr std::string_view kBoardCountsSql =
    "UPDATE board SET articles = (SELECT count(*) FROM article WHERE board = ?1),"
    " tops = (SELECT count(*) FROM article WHERE board = ?1 AND up IS NULL),"
    " first = (SELECT id FROM article WHERE board = ?1 AND month <> 0 ORDER BY id LIMIT 1),"
    " last = (SELECT id FROM article WHERE board = ?1 AND month <> 0 ORDER BY id DESC LIMIT 1)"
    " WHERE id = ?1";
constexpr std::string_view kMonthCountSql =
    "INSERT OR REPLACE INTO month (month, articles) SELECT ?1, count(*) FROM article WHERE month = ?1";
constexpr std::string_view kMonthKnownSql = "SELECT 1 FROM month WHERE month = ?1";
constexpr std::string_view kMonthBeforeSql = "SELECT max(month) FROM month WHERE month < ?1";
constexpr std::string_view kMonthAfterSql = "SELECT min(month) FROM month WHERE month > ?1";
constexpr std::string_view kHandleCountSql =
    "UPDATE handle SET articles = (SELECT count(*) FROM article WHERE handle = ?1) WHERE id = ?1";
constexpr std::string_view kRecordLogSql = "INSERT OR REPLACE INTO log (id, size, digest) VALUES (?1, ?2, ?3)";
constexpr std::string_view kRecordedLogsSql = "SELECT id, size, digest FROM log ORDER BY id";

// Two rows are equal when id, size and digest all agree, so a log replaced under its old id no
// longer matches and leads to a rebuild.
struct LogRow {
  std::int64_t id = 0;
  std::int64_t size = 0;
  std::string digest;
  bool operator==(const LogRow&) const = default;
};

std::vector<LogRow> ReadLogs(SqliteStatement& statement) {
  std::vector<LogRow> logs;
  while (statement.Step()) {
    logs.push_back({.id = statement.Int(0), .size = statement.Int(1), .digest = std::string(statement.Text(2))});
  }
  statement.Reset();
  return logs;
}

// 199612 of "1996-12-20T23:31:02+09:00"; 0 without a date.
int MonthOf(std::string_view iso_date) {
  // The year and month take the first seven characters, which must be digits around a dash.
  // Anything shorter counts as undated.
  if (iso_date.size() < 7) return 0;
  int month = 0;
  for (const char c : iso_date.substr(0, 4)) month = month * 10 + (c - '0');
  return month * 100 + (iso_date[5] - '0') * 10 + (iso_date[6] - '0');
}

// "1996-12-20 23:31:02", or the date as the log writes one that is none.
std::string ShownDateOf(std::string_view iso_date, std::string_view written) {
  // Nineteen characters reach to the seconds; the zone after them is dropped and the "T" at index
  // 10 becomes a space. A shorter ISO date falls back to the written one, and "-" stands in when
  // that is empty too.
  if (iso_date.size() < 19) return written.empty() ? std::string("-") : std::string(written);
  std::string date(iso_date.substr(0, 19));
  date[10] = ' ';
  return date;
}

// Reads the whole answer and resets the statement before returning, so a caller may change the
// same rows or bind the statement again while it walks the ids.
std::vector<std::int64_t> Ids(SqliteStatement& statement) {
  std::vector<std::int64_t> ids;
  while (statement.Step()) ids.push_back(statement.Int(0));
  statement.Reset();
  return ids;
}

// What the record held of an article before this run changed it.
struct Held {
  std::int64_t top = 0;  // 0: in no thread yet
  bool was_top = false;
  std::int64_t board = 0;
  int month = 0;
  std::int64_t handle = 0;
};

// Serves a single run: `boards_` remembers which boards this run has already put into the record,
// and `filter_` is a reference that must outlive the object.
class RecordUpdate {
 public:
  RecordUpdate(ArchiveDb& db, SiteCatalog& catalog, const ArticleFilter& filter)
      : db_(db), catalog_(catalog), filter_(filter) {}

  SiteChanges Run(std::string_view filter_key) {
    const std::vector<LogRow> logs = ReadLogs(db_.Statement(kLogsSql));
    const std::vector<LogRow> recorded = ReadLogs(catalog_.Statement(kRecordedLogsSql));
    const std::string recorded_filter = catalog_.Setting("filter");
    // The recorded logs must be a prefix of the archive's: logs 1, 2 recorded and 1, 2, 3 present
    // leaves 3 to add, while a log missing or altered among the first two means a rebuild. The
    // sizes are compared first because std::equal would otherwise read past the end of `logs`. An
    // empty recorded filter never matches.
    const bool same_site = recorded_filter == filter_key && !recorded_filter.empty() &&
                           recorded.size() <= logs.size() && std::equal(recorded.begin(), recorded.end(), logs.begin());
    SiteChanges changes;
    if (!same_site) {
      Rebuild(changes);
      catalog_.SetSetting("filter", filter_key);
    } else {
      // The prefix matched, so what follows position recorded.size() is exactly the logs not yet
      // taken in; with none, AddSince returns at once.
      AddSince(std::vector<LogRow>(logs.begin() + static_cast<long>(recorded.size()), logs.end()), changes);
    }
    // Recorded after the update, since the list read above is what tells the new logs from the
    // old. Rows already there are replaced by equal ones.
    for (const LogRow& log : logs) {
      catalog_.Statement(kRecordLogSql).Bind(1, log.id).Bind(2, log.size).Bind(3, log.digest).Run();
    }
    return changes;
  }

 private:
  // ---- the whole archive ------------------------------------------------------

  void Rebuild(SiteChanges& changes) {
    // This flag stands for all pages: a rebuild leaves the sets of single articles, threads and
    // boards empty and passes no `changes` to NumberThread.
    changes.everything = true;
    catalog_.Clear();
    static const std::string sql = EverySelectedSql();
    SqliteStatement& every = db_.Statement(sql);
    BindFilter(every, filter_);
    while (every.Step()) {
      Insert(every);
      ++changes.new_articles;
    }
    every.Reset();
    // Runs once all articles are in, because the rule looks the parent or root up in the record
    // and either may have a higher id than its answer. An article whose parent the filter left out
    // gets no `up` and becomes a top; its root is not tried instead.
    catalog_.connection().Execute("UPDATE article SET up = " + std::string(kUpRule));
    catalog_.Reindex();
    // Numbering a thread changes no article's `up`, so the tops are read
    // while they are numbered.
    SqliteStatement& tops = catalog_.Statement(kTopsSql);
    while (tops.Step()) NumberThread(tops.Int(0), nullptr);
    tops.Reset();
    // What is left stands under a loop of marks.
    while (const std::optional<std::int64_t> outside = FirstInt(catalog_.Statement(kOutsideSql))) {
      // TopAbove cuts the loop and returns the new top, under which the article found now stands.
      // NumberThread then gives it a `top`, so each pass leaves fewer articles outside and the
      // search ends.
      NumberThread(TopAbove(*outside), nullptr);
    }
    SqliteConnection& record = catalog_.connection();
    // Counted after the loops are cut, since each cut makes one more article with a NULL `up`,
    // which counts as a top.
    record.Execute(
        "UPDATE board SET articles = (SELECT count(*) FROM article a WHERE a.board = board.id),"
        " tops = (SELECT count(*) FROM article a WHERE a.board = board.id AND a.up IS NULL),"
        " first = (SELECT min(a.id) FROM article a WHERE a.board = board.id AND a.month <> 0),"
        " last = (SELECT max(a.id) FROM article a WHERE a.board = board.id AND a.month <> 0)");
    record.Execute("INSERT INTO month (month, articles) SELECT month, count(*) FROM article GROUP BY month");
    record.Execute("UPDATE handle SET articles = (SELECT count(*) FROM article a WHERE a.handle = handle.id)");
  }

  // ---- what the logs added since bring --------------------------------------

  void AddSince(const std::vector<LogRow>& new_logs, SiteChanges& changes) {
    if (new_logs.empty()) return;
    // A set, so that an article seen in several of the new logs is handled once.
    std::set<std::int64_t> seen;
    {
      std::set<std::int64_t> added_logs;
      for (const LogRow& log : new_logs) added_logs.insert(log.id);
      SqliteStatement& since = db_.Statement(kSeenSinceSql).Bind(1, new_logs.front().id);
      while (since.Step()) {
        if (added_logs.contains(since.Int(1))) seen.insert(since.Int(0));
      }
      since.Reset();
    }
    // Articles of the site seen again: their pages and their threads' pages.
    std::set<std::int64_t> tops;
    std::vector<std::int64_t> added;
    for (const std::int64_t id : seen) {
      // An article already on the site gains a log it was seen in, so its own page and its
      // thread's page change though its place may not. One the filter does not select is passed
      // over.
      if (const std::optional<Held> held = Hold(id)) {
        changes.articles.insert(id);
        tops.insert(held->top);
      } else if (InsertIfSelected(id)) {
        added.push_back(id);
      }
    }
    changes.new_articles = static_cast<std::int64_t>(added.size());
    // The articles whose place in a thread may have moved: the new ones, and
    // those of the site that answer one or stand under its root.
    std::map<std::int64_t, Held> moved;
    // Every Held has to be taken before `up` is set below; read later, `was_top` would describe
    // the new state.
    for (const std::int64_t id : added) moved[id] = *Hold(id);
    for (const std::int64_t id : added) {
      const std::optional<std::string> message_id = MessageIdOf(id);
      std::vector<std::int64_t> under = Ids(db_.Statement(kAnswersSql).Bind(1, id));
      const std::vector<std::int64_t> rooted =
          Ids(db_.Statement(kUnderRootSql).Bind(1, message_id.value_or("")).Bind(2, id));
      under.insert(under.end(), rooted.begin(), rooted.end());
      for (const std::int64_t answer : under) {
        if (moved.contains(answer)) continue;
        const std::optional<Held> held = Hold(answer);
        if (!held) continue;
        moved[answer] = *held;
        // The record may hold no link to the new article, as the archive may not have known it
        // when the answer was inserted. Without fresh links the rule for `up` would find nothing
        // new.
        RelinkFromArchive(answer);
      }
    }
    static const std::string up_one = "UPDATE article SET up = " + std::string(kUpRule) + " WHERE id = ?1";
    // Set for all moved articles together, after every insert and relink, because new articles can
    // answer one another in any order of ids.
    for (const auto& [id, held] : moved) catalog_.Statement(up_one).Bind(1, id).Run();

    // The threads that changed: where each moved article stands now and
    // where it stood.
    std::map<std::int64_t, std::int64_t> first_moved_top;  // board to the smallest top that came or went
    for (const auto& [id, held] : moved) {
      const bool new_article = held.top == 0;
      const bool is_top = TopAbove(id) == id;
      // Both threads are numbered again: the one the article left, which would otherwise keep a
      // gap, and the one it stands in now.
      if (!new_article) tops.insert(held.top);
      tops.insert(TopAbove(id));
      if (held.was_top != is_top || new_article) {
        if (held.was_top && !is_top) changes.gone_threads.insert(id);
        // Threads are paged by their rank from the oldest, so a top that comes or goes shifts
        // every later one on its board. The smallest such id marks where the shift begins; a new
        // article that is just an answer shifts nothing.
        if (held.was_top || is_top) {
          auto [at, fresh] = first_moved_top.try_emplace(held.board, id);
          if (!fresh) at->second = std::min(at->second, id);
        }
      }
    }
    for (const std::int64_t top : tops) {
      if (TopAbove(top) != top) continue;  // it went under another article
      NumberThread(top, &changes);
      changes.threads.insert(top);
    }
    // The neighbours of the new articles on their boards, and the months
    // and handles they add to.
    std::set<std::int64_t> boards;
    for (const std::int64_t id : added) {
      const Held& held = moved[id];
      boards.insert(held.board);
      // Article pages link to the previous and next article of their board, so those on both sides
      // of a new one have to be written again.
      for (const std::string_view sql : {kBoardBeforeSql, kBoardAfterSql}) {
        if (const auto next = FirstInt(catalog_.Statement(sql).Bind(1, held.board).Bind(2, id))) {
          changes.articles.insert(*next);
        }
      }
      changes.months.insert(held.month);
      changes.handles.insert(held.handle);
    }
    for (const std::int64_t top : changes.threads) boards.insert(BoardOf(top));
    for (const std::int64_t top : changes.gone_threads) boards.insert(moved[top].board);
    for (const std::int64_t board : boards) {
      SiteChanges::BoardPages& pages = changes.boards[board];
      // Read before the counts are renewed in the next statement, which would overwrite the old
      // number of tops. With 200 tops before and 201 after, the board had 2 pages and now needs 3.
      // A board new in this run has 0.
      pages.pages_before = PagesOf(FirstInt(catalog_.Statement(kBoardTopsSql).Bind(1, board)).value_or(0));
      catalog_.Statement(kBoardCountsSql).Bind(1, board).Run();
      if (const auto moved_top = first_moved_top.find(board); moved_top != first_moved_top.end()) {
        // Ranks start at 0 and pages at 1: a top with 250 older ones is on page 250 / 100 + 1 = 3.
        // Pages before `from` keep the same threads.
        pages.from = RankOf(board, moved_top->second) / kThreadsPerPage + 1;
      }
    }
    for (const std::int64_t top : changes.threads) {
      const std::int64_t board = BoardOf(top);
      // A thread that kept its rank still changes the board page showing its tree, even if that
      // page lies before `from`.
      changes.boards[board].pages.insert(RankOf(board, top) / kThreadsPerPage + 1);
    }
    CountMonths(changes.months);
    for (const std::int64_t handle : changes.handles) catalog_.Statement(kHandleCountSql).Bind(1, handle).Run();
  }

  // The months of new articles are counted again; a month new to the site
  // changes the links of the months before and after it too.
  void CountMonths(std::set<int>& months) {
    std::set<int> neighbours;
    for (const int month : months) {
      // Asked before the count, which itself puts the month's row in and would make every month
      // look known.
      const bool known = FirstInt(catalog_.Statement(kMonthKnownSql).Bind(1, month)).has_value();
      catalog_.Statement(kMonthCountSql).Bind(1, month).Run();
      if (known) continue;
      // Month 0, the undated articles, sorts before all others and so can be the month before the
      // earliest dated one.
      for (const std::string_view sql : {kMonthBeforeSql, kMonthAfterSql}) {
        if (const auto next = FirstInt(catalog_.Statement(sql).Bind(1, month))) {
          neighbours.insert(static_cast<int>(*next));
        }
      }
    }
    // Added after the loop, so that the neighbours are not visited as months with new articles
    // themselves.
    months.insert(neighbours.begin(), neighbours.end());
  }

  // ---- one article ------------------------------------------------------------

  // What the record holds of the article; nothing when it is not on the site.
  std::optional<Held> Hold(std::int64_t id) {
    SqliteStatement& statement = catalog_.Statement(kHoldsSql).Bind(1, id);
    std::optional<Held> held;
    if (statement.Step()) {
      // A NULL `top` marks an article not yet numbered, so `was_top` asks for a `top` as well as
      // for a NULL `up`.
      held = Held{.top = statement.Int(0),
                  .was_top = !statement.IsNull(0) && statement.IsNull(1),
                  .board = statement.Int(2),
                  .month = static_cast<int>(statement.Int(3)),
                  .handle = statement.Int(4)};
    }
    statement.Reset();
    return held;
  }

  bool InsertIfSelected(std::int64_t id) {
    static const std::string sql = OneSelectedSql();
    SqliteStatement& one = db_.Statement(sql).Bind(1, id);
    BindFilter(one, filter_);
    const bool selected = one.Step();
    if (selected) Insert(one);
    one.Reset();
    return selected;
  }

  // Puts the article of the archive's row at hand into the record, in no
  // thread yet.
  void Insert(const SqliteStatement& row) {
    const std::int64_t board = row.Int(1);
    // True once per board and run. A board left by an earlier run keeps its row and counts through
    // INSERT OR IGNORE; a new one starts with zero counts, filled in at the end of the run.
    if (boards_.insert(board).second) {
      catalog_.Statement(kBoardSql)
          .Bind(1, board)
          .Bind(2, row.Text(2))
          .Bind(3, row.Text(3))
          .Bind(4, row.Int(4))
          .Bind(5, row.Text(5))
          .Bind(6, row.Text(6))
          .Run();
    }
    StoredArticle numbered;
    numbered.note = static_cast<int>(row.Int(7));
    numbered.shown_number = static_cast<int>(row.Int(8));
    const std::string_view handle = row.Text(9);
    const std::string_view sender = row.Text(10);
    const std::string_view iso_date = row.Text(13);
    const std::string date = ShownDateOf(iso_date, row.Text(12));
    const std::string shown = NumberText(numbered);
    SqliteStatement& insert = catalog_.Statement(kInsertSql);
    // `up`, `top`, `place` and `depth` are not given here; the steps after the inserts set them.
    // An article without a handle is filed under its sender, so it still appears on a handle's
    // page.
    insert.Bind(1, row.Int(0))
        .Bind(2, board)
        .Bind(3, shown)
        .Bind(4, HandleRow(handle.empty() ? sender : handle))
        .Bind(5, sender)
        .Bind(6, row.Text(11))
        .Bind(7, date)
        .Bind(8, iso_date)
        .Bind(9, std::int64_t{MonthOf(iso_date)});
    BindLinks(insert, row.Int(0), row.IsNull(14) ? 0 : row.Int(14), row.Text(15), row.Text(16));
    insert.Run();
  }

  // Binds ?10 and ?11 of `statement` to the article's parent and the
  // archive's article of the root its log names (when it names no parent).
  void BindLinks(SqliteStatement& statement, std::int64_t id, std::int64_t parent,
                 std::string_view root_message_id, std::string_view message_id) {
    // The parent wins and the root is then not recorded. A parent of 0 means the article names
    // none.
    if (parent != 0) {
      statement.Bind(10, parent).BindNull(11);
      return;
    }
    statement.BindNull(10);
    std::optional<std::int64_t> root;
    // An article that names itself as root is the root and gets no link. A root the archive does
    // not hold gives NULL; once it arrives, AddSince finds the article through kUnderRootSql and
    // links it again.
    if (!root_message_id.empty() && root_message_id != message_id) {
      root = FirstInt(db_.Statement(kMessageIdSql).Bind(1, root_message_id));
    }
    if (root && *root != id) {
      statement.Bind(11, *root);
    } else {
      statement.BindNull(11);
    }
  }

  void RelinkFromArchive(std::int64_t id) {
    SqliteStatement& links = db_.Statement(kLinksSql).Bind(1, id);
    if (!links.Step()) {
      links.Reset();
      return;
    }
    const std::int64_t parent = links.IsNull(0) ? 0 : links.Int(0);
    // Copied, because the texts of a row do not outlast the Reset two lines below.
    const std::string root_message_id(links.Text(1));
    const std::string message_id(links.Text(2));
    links.Reset();
    SqliteStatement& set = catalog_.Statement(kSetLinksSql);
    BindLinks(set, id, parent, root_message_id, message_id);
    set.Bind(1, id).Run();
  }

  std::optional<std::string> MessageIdOf(std::int64_t id) {
    SqliteStatement& links = db_.Statement(kLinksSql).Bind(1, id);
    std::optional<std::string> message_id;
    if (links.Step()) message_id = std::string(links.Text(2));
    links.Reset();
    return message_id;
  }

  std::int64_t HandleRow(std::string_view name) {
    if (const auto known = FirstInt(catalog_.Statement(kHandleSql).Bind(1, name))) return *known;
    SqliteStatement& insert = catalog_.Statement(kNewHandleSql).Bind(1, name);
    insert.Step();
    // The id comes from the RETURNING row and must be read before the Reset. The new handle counts
    // 0 articles until the run's final count.
    const std::int64_t row = insert.Int(0);
    insert.Reset();
    return row;
  }

  std::int64_t BoardOf(std::int64_t id) { return Hold(id).value_or(Held{}).board; }

  // The place of the top `top` among the tops of `board`, from the oldest.
  std::int64_t RankOf(std::int64_t board, std::int64_t top) {
    return FirstInt(catalog_.Statement(kRankSql).Bind(1, board).Bind(2, top)).value_or(0);
  }

  // ---- threads -----------------------------------------------------------------

  // The top of the thread the article stands in. An article under a loop of
  // marks gets its top here: the loop's smallest id hangs under nothing
  // from now on.
  std::int64_t TopAbove(std::int64_t id) {
    std::vector<std::int64_t> path{id};
    for (;;) {
      const std::optional<std::int64_t> up = FirstInt(catalog_.Statement(kUpSql).Bind(1, path.back()));
      if (!up) return path.back();
      const auto again = std::find(path.begin(), path.end(), *up);
      if (again != path.end()) {
        const std::int64_t cut = *std::min_element(again, path.end());
        catalog_.Statement(kCutSql).Bind(1, cut).Run();
        return cut;
      }
      path.push_back(*up);
    }
  }

  // Gives every article of the thread of `top` its top, its place in
  // reading order (each response after the article it answers, the oldest
  // first) and its depth; `changes` gets their pages.
  void NumberThread(std::int64_t top, SiteChanges* changes) {
    struct Step {
      std::int64_t id;
      std::int64_t depth;
    };
    std::vector<Step> stack{{.id = top, .depth = 0}};
    std::int64_t place = 0;
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      catalog_.Statement(kPlaceSql).Bind(1, step.id).Bind(2, top).Bind(3, place++).Bind(4, step.depth).Run();
      if (changes != nullptr) changes->articles.insert(step.id);
      const std::vector<std::int64_t> under = Ids(catalog_.Statement(kUnderSql).Bind(1, step.id));
      // Pushed from the highest id to the lowest, so the oldest answer is popped next and its
      // whole branch is numbered before the following answer.
      for (auto it = under.rbegin(); it != under.rend(); ++it) stack.push_back({.id = *it, .depth = step.depth + 1});
    }
  }

  ArchiveDb& db_;
  SiteCatalog& catalog_;
  const ArticleFilter& filter_;
  std::set<std::int64_t> boards_;  // the boards put into the record by this run
};

}  // namespace

// Each text is written with its length, so no value can pass for the fields after it, and an empty
// text ("=0:") differs from one not set ("-"). Filters that differ thus give different keys, which
// is what makes Run rebuild.
std::string FilterKey(const ArticleFilter& filter) {
  const auto text = [](const std::optional<std::string>& value) {
    return value ? "=" + std::to_string(value->size()) + ":" + *value : std::string("-");
  };
  return "site" + text(filter.site) + " kind" + text(filter.kind) + " board" +
         (filter.board_number ? "=" + std::to_string(*filter.board_number) : std::string("-")) +
         text(filter.board_id) + " handle" + text(filter.handle) + " title" + text(filter.title) +
         " ids=" + std::to_string(filter.first_id) + ".." + std::to_string(filter.last_id) +
         (filter.dated ? " dated" : "");
}

SiteChanges UpdateSiteCatalog(ArchiveDb& db, SiteCatalog& catalog, const ArticleFilter& filter,
                              std::string_view filter_key) {
  return RecordUpdate(db, catalog, filter).Run(filter_key);
}
