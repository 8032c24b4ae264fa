/*
 * Stores the articles of one log in the archive and recognises those it already holds. Store
 * converts a record's fields into member buffers, which FindCopy, Insert and KeepLonger then read,
 * so those run only after it has filled them. A record already held is noted as seen, and its text
 * replaced if the new one is longer; another becomes a new row linked to its parent and to
 * children that came earlier. Full-text rows wait in temporary tables until Finish writes them in
 * id order, so Finish must follow the last Store within the same transaction.
 */
#include "archive/article_store.h"

#include "archive/archive_db.h"
#include "archive/article_ids.h"
#include "archive/sqlite_connection.h"
#include "parsers/host_code.h"

namespace {

// DO UPDATE, not DO NOTHING, so that RETURNING gives the id for a board already there too. An
// empty board id or title leaves the stored one as it was.
constexpr std::string_view kBoardSql =
    "INSERT INTO board (site, kind, key, number, board_id, title) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (site, kind, key) DO UPDATE SET"
    " board_id = CASE WHEN excluded.board_id <> '' THEN excluded.board_id ELSE board_id END,"
    " title = CASE WHEN excluded.title <> '' THEN excluded.title ELSE title END"
    " RETURNING id";
constexpr std::string_view kByMessageIdSql = "SELECT id, size FROM article WHERE message_id = ?1";
constexpr std::string_view kByNumberSql =
    "SELECT id, size, sender, date FROM article WHERE board = ?1 AND number = ?2";
// max() gives one row even when no article matches, with NULL in it; FreeId relies on that.
constexpr std::string_view kIdsOfSecondSql =
    "SELECT max(id) FROM article WHERE id >= ?1 AND id < ?2";
constexpr std::string_view kIdTakenSql = "SELECT 1 FROM article WHERE id = ?1";
constexpr std::string_view kInsertSql =
    "INSERT INTO article (id, board, host, number, note, shown_number, message_id, sender, handle,"
    " title, date, iso_date, parent, parent_message_id, root_message_id, mail_to, mail_cc, size,"
    " text, sender_cp932, handle_cp932, title_cp932, text_cp932)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
    " ?19, ?20, ?21, ?22, ?23)";
// The full-text index takes its rows in the order of their ids: FTS5 writes
// what it holds out to the disk whenever a row comes before the last one,
// which in the order of a log's table (threads together) would be at almost
// every article. So the rows a log adds or changes wait in a list of the
// connection's own and go into the index in id order before the log's
// transaction ends; a longer text for an article already in the index
// waits beside them, until the old one has been taken out.
constexpr std::string_view kWaitingTablesSql =
    "CREATE TEMP TABLE IF NOT EXISTS unindexed (id INTEGER PRIMARY KEY, indexed INTEGER NOT NULL);"
    "CREATE TEMP TABLE IF NOT EXISTS longer_text"
    " (id INTEGER PRIMARY KEY, size INTEGER NOT NULL, text TEXT NOT NULL, text_cp932 BLOB);"
    "DELETE FROM unindexed; DELETE FROM longer_text;";
constexpr std::string_view kUnindexedSql = "INSERT OR IGNORE INTO unindexed (id, indexed) VALUES (?1, ?2)";
constexpr std::string_view kLongerTextSql =
    "INSERT OR REPLACE INTO longer_text (id, size, text, text_cp932) VALUES (?1, ?2, ?3, ?4)";
constexpr std::string_view kToIndexSql = "SELECT id, indexed FROM unindexed ORDER BY id";
// The index's rows are written with VALUES, one row a statement: an INSERT
// from a SELECT opens a savepoint, and FTS5 writes out what it holds at
// every savepoint.
constexpr std::string_view kIndexedFieldsSql = "SELECT title, handle, text FROM article WHERE id = ?1";
constexpr std::string_view kIndexSql =
    "INSERT INTO article_fts (rowid, title, handle, text) VALUES (?1, ?2, ?3, ?4)";
// FTS5's 'delete' must be given the very texts that were indexed, or the index is left corrupt.
constexpr std::string_view kUnindexSql =
    "INSERT INTO article_fts (article_fts, rowid, title, handle, text)"
    " VALUES ('delete', ?1, ?2, ?3, ?4)";
constexpr std::string_view kTakeLongerTextSql =
    "UPDATE article SET (size, text, text_cp932) ="
    " (SELECT size, text, text_cp932 FROM longer_text WHERE longer_text.id = article.id)"
    " WHERE id = ?1";
constexpr std::string_view kReplaceTextSql =
    "UPDATE article SET size = ?2, text = ?3, text_cp932 = ?4 WHERE id = ?1";
constexpr std::string_view kIsUnindexedSql = "SELECT 1 FROM unindexed WHERE id = ?1 AND indexed = 0";
constexpr std::string_view kSeenSql = "INSERT OR IGNORE INTO seen (article, log) VALUES (?1, ?2)";
// Links articles stored before their parent. `parent IS NULL` leaves existing links alone, and `id
// <> ?1` keeps an article that names itself from becoming its own parent.
constexpr std::string_view kLinkWaitingSql =
    "UPDATE article SET parent = ?1 WHERE parent_message_id = ?2 AND parent IS NULL AND id <> ?1";

bool HasOwnMessageId(const LogArticle& record) { return !record.mail.message_id.empty(); }

// True when the record's Message-ID is made from its board and number, so
// that they name the article in every log; Internet mail and KTBBS private
// mail, which each log numbers in its own order, are named otherwise (their
// own Message-Id; the date and the sender).
bool NamedByNumber(const LogArticle& record) {
  return !HasOwnMessageId(record) &&
         record.message_id == ArticleMessageId(record.site, record.kind, record.board.key, record.number);
}

// The Message-ID the record names as its parent's, and its thread's root's.
// Internet mail names them itself; the other hosts by number on the board.
std::string ParentMessageId(const LogArticle& record, std::span<const std::string> references) {
  if (HasOwnMessageId(record)) {
    if (!record.mail.in_reply_to.empty()) return record.mail.in_reply_to;
    return references.empty() ? std::string() : references.back();
  }
  if (record.parent == 0 || record.parent == record.number) return {};
  return ArticleMessageId(record.site, record.kind, record.board.key, record.parent);
}

std::string RootMessageId(const LogArticle& record, std::span<const std::string> references,
                          const std::string& parent) {
  // The first reference is the thread's oldest article. Without references the parent is the best
  // known root, and without a parent the article is its own.
  if (HasOwnMessageId(record)) {
    if (!references.empty()) return references.front();
    return parent.empty() ? record.message_id : parent;
  }
  if (record.root == 0 || record.root == record.number) return record.message_id;
  return ArticleMessageId(record.site, record.kind, record.board.key, record.root);
}

std::optional<std::string> IsoDateOf(const LogArticle& record) {
  if (!record.when) return std::nullopt;
  return IsoDate(*record.when);
}

}  // namespace

ArticleStore::ArticleStore(ArchiveDb& db, std::int64_t log, char kind)
    : db_(db), log_(log), kind_(1, kind) {
  // The tables belong to the connection and outlive a store, so rows left from an earlier one are
  // cleared here. They must exist before any statement on them is prepared.
  db_.connection().Execute(kWaitingTablesSql);
}

std::int64_t ArticleStore::BoardRow(const LogArticle& record) {
  const LogBoard& board = record.board;
  const auto known = boards_.find(board.key);
  // The cache goes by board key alone, so a store must be given the records of one site only. The
  // board id and title come from the board's first record in the log; later ones do not touch the
  // row.
  if (known != boards_.end()) return known->second;
  texts_.Field(record.site, site_, unused_);
  texts_.Field(board.id, board_id_, unused_);
  texts_.Field(board.title, board_title_, unused_);
  SqliteStatement& statement = db_.Statement(kBoardSql);
  statement.Bind(1, site_).Bind(2, kind_).Bind(3, board.key).Bind(4, std::int64_t{board.number});
  statement.Bind(5, board_id_).Bind(6, board_title_);
  statement.Step();
  const std::int64_t row = statement.Int(0);
  statement.Reset();
  boards_.emplace(board.key, row);
  return row;
}

// Looks by Message-ID unless the record is named by its number. Several articles can hold one
// number on a board, so each row is compared by sender and date: an equal one is the copy, a
// different one sets `clash`. That may happen even when a later row turns out to be the copy;
// Store counts a clash only when there is none.
std::optional<ArticleStore::Copy> ArticleStore::FindCopy(const LogArticle& record,
                                                         std::int64_t board, bool& clash) {
  std::optional<Copy> copy;
  if (!NamedByNumber(record)) {
    SqliteStatement& statement = db_.Statement(kByMessageIdSql).Bind(1, message_id_);
    if (statement.Step()) copy = Copy{.id = statement.Int(0), .size = statement.Int(1)};
    statement.Reset();
    return copy;
  }
  SqliteStatement& statement =
      db_.Statement(kByNumberSql).Bind(1, board).Bind(2, std::int64_t{record.number});
  while (!copy && statement.Step()) {
    if (statement.Text(2) == sender_ && statement.Text(3) == date_) {
      copy = Copy{.id = statement.Int(0), .size = statement.Int(1)};
    } else {
      clash = true;
    }
  }
  statement.Reset();
  return copy;
}

bool ArticleStore::IdTaken(std::int64_t id) {
  SqliteStatement& statement = db_.Statement(kIdTakenSql).Bind(1, id);
  const bool taken = statement.Step();
  statement.Reset();
  return taken;
}

std::int64_t ArticleStore::FreeId(const LogArticle& record) {
  const std::int64_t first = FirstIdOf(record.when);
  SqliteStatement& statement =
      db_.Statement(kIdsOfSecondSql).Bind(1, first).Bind(2, first + kIdsPerSecond);
  statement.Step();
  // Goes after the highest id in the second rather than into gaps. For a second whose ids are 800
  // to 807, a highest of 803 gives 804, while 807 gives 808, which belongs to the next second; the
  // loop then steps past ids taken there.
  std::int64_t id = statement.IsNull(0) ? first : statement.Int(0) + 1;
  statement.Reset();
  while (IdTaken(id)) ++id;
  return id;
}

// A second article of the same site, kind, board and number gets the
// Message-ID of the first with ".2" (".3"...) before the "@".
std::string ArticleStore::FreeMessageId(const std::string& message_id) {
  std::string id = message_id;
  const std::size_t at = message_id.rfind('@');
  // The first pass tries the name unchanged. Each suffix is put on the original name, so they do
  // not pile up: "<7@x>" is followed by "<7.2@x>" and "<7.3@x>".
  for (int n = 2;; ++n) {
    SqliteStatement& statement = db_.Statement(kByMessageIdSql).Bind(1, id);
    const bool taken = statement.Step();
    statement.Reset();
    if (!taken) return id;
    id = at == std::string::npos ? message_id + "." + std::to_string(n)
                                 : message_id.substr(0, at) + "." + std::to_string(n) +
                                       message_id.substr(at);
  }
}

std::int64_t ArticleStore::ArticleOfMessageId(const std::string& message_id) {
  if (message_id.empty()) return 0;
  SqliteStatement& statement = db_.Statement(kByMessageIdSql).Bind(1, message_id);
  const std::int64_t id = statement.Step() ? statement.Int(0) : 0;
  statement.Reset();
  return id;
}

void ArticleStore::Insert(const LogArticle& record, std::span<const std::string> references,
                          std::int64_t board) {
  const std::int64_t id = FreeId(record);
  // Only names made from the number can be taken here: for the others FindCopy has just searched
  // this Message-ID and found nothing.
  const std::string message_id = NamedByNumber(record) ? FreeMessageId(message_id_) : message_id_;
  std::string parent_id, root_id, to, cc;
  texts_.Field(ParentMessageId(record, references), parent_id, unused_);
  texts_.Field(RootMessageId(record, references, parent_id), root_id, unused_);
  texts_.Field(record.mail.to, to, unused_);
  texts_.Field(record.mail.cc, cc, unused_);
  const std::optional<std::string> iso_date = IsoDateOf(record);
  // A parent that has not been stored yet gives 0; the link is then made when the parent itself is
  // inserted, by kLinkWaitingSql.
  const std::int64_t parent = ArticleOfMessageId(parent_id);
  const std::string host(CodeText(record.host_type));

  SqliteStatement& insert = db_.Statement(kInsertSql);
  insert.Bind(1, id).Bind(2, board).Bind(3, host).Bind(4, std::int64_t{record.number});
  insert.Bind(5, std::int64_t{record.note}).Bind(6, std::int64_t{record.shown_number});
  insert.Bind(7, message_id).Bind(8, sender_).Bind(9, handle_).Bind(10, title_).Bind(11, date_);
  if (iso_date) insert.Bind(12, *iso_date);
  if (parent != 0) insert.Bind(13, parent);
  insert.BindOrNull(14, parent_id).BindOrNull(15, root_id).BindOrNull(16, to).BindOrNull(17, cc);
  // The size counts the record's own bytes, not those of the converted `text_`, because Store
  // compares it with the size of another record's text.
  insert.Bind(18, static_cast<std::int64_t>(record.text.size())).Bind(19, text_);
  if (!sender_bytes_.empty()) insert.BindBlob(20, sender_bytes_);
  if (!handle_bytes_.empty()) insert.BindBlob(21, handle_bytes_);
  if (!title_bytes_.empty()) insert.BindBlob(22, title_bytes_);
  if (!text_bytes_.empty()) insert.BindBlob(23, text_bytes_);
  insert.Run();

  db_.Statement(kUnindexedSql).Bind(1, id).Bind(2, std::int64_t{0}).Run();
  NoteSeen(id);
  // Uses the name after any suffix, so a second article "<7.2@x>" does not take the children
  // waiting for "<7@x>".
  db_.Statement(kLinkWaitingSql).Bind(1, id).Bind(2, message_id).Run();
}

void ArticleStore::KeepLonger(const Copy& copy, std::size_t size) {
  SqliteStatement& unindexed = db_.Statement(kIsUnindexedSql).Bind(1, copy.id);
  // An article this log added is not in the index yet, so its row can be changed at once. One
  // indexed earlier must keep its old text until Finish has removed that from the index, so the
  // new text waits in longer_text.
  const bool added_by_this_log = unindexed.Step();
  unindexed.Reset();
  const auto bytes = static_cast<std::int64_t>(size);
  SqliteStatement& keep = db_.Statement(added_by_this_log ? kReplaceTextSql : kLongerTextSql);
  keep.Bind(1, copy.id).Bind(2, bytes).Bind(3, text_);
  if (!text_bytes_.empty()) keep.BindBlob(4, text_bytes_);
  keep.Run();
  if (!added_by_this_log) db_.Statement(kUnindexedSql).Bind(1, copy.id).Bind(2, std::int64_t{1}).Run();
}

// Hands the indexed fields of article `id` to `sql` (kIndexSql, kUnindexSql).
void ArticleStore::IndexRow(std::string_view sql, std::int64_t id) {
  SqliteStatement& fields = db_.Statement(kIndexedFieldsSql).Bind(1, id);
  if (fields.Step()) {
    // `fields` stays on its row until Run is done, since SQLite keeps column texts only until the
    // next step or reset.
    db_.Statement(sql).Bind(1, id).Bind(2, fields.Text(0)).Bind(3, fields.Text(1)).Bind(4, fields.Text(2)).Run();
  }
  fields.Reset();
}

void ArticleStore::Finish() {
  SqliteStatement& waiting = db_.Statement(kToIndexSql);
  while (waiting.Step()) {
    const std::int64_t id = waiting.Int(0);
    // For an article already indexed the order matters: take out the old text, put the longer one
    // into `article`, then index it like a new row. The other way round, 'delete' would be given
    // the new text.
    if (waiting.Int(1) != 0) {
      IndexRow(kUnindexSql, id);
      db_.Statement(kTakeLongerTextSql).Bind(1, id).Run();
    }
    IndexRow(kIndexSql, id);
  }
  waiting.Reset();
  db_.connection().Execute("DELETE FROM unindexed; DELETE FROM longer_text;");
}

void ArticleStore::NoteSeen(std::int64_t article) {
  db_.Statement(kSeenSql).Bind(1, article).Bind(2, log_).Run();
}

void ArticleStore::Store(const LogArticle& record, std::span<const std::string> references) {
  ++counts_.articles;
  counts_.text_bytes += static_cast<std::int64_t>(record.text.size());
  const std::int64_t board = BoardRow(record);
  texts_.Field(record.sender, sender_, sender_bytes_);
  texts_.Field(record.handle, handle_, handle_bytes_);
  texts_.Field(record.title, title_, title_bytes_);
  texts_.Field(record.date, date_, unused_);
  texts_.Field(record.message_id, message_id_, unused_);
  texts_.Text(record.text, text_, text_bytes_);
  bool clash = false;
  if (const std::optional<Copy> copy = FindCopy(record, board, clash)) {
    ++counts_.already;
    NoteSeen(copy->id);
    // Both sizes are in the record's bytes; a text of equal length leaves the stored one in place.
    if (static_cast<std::int64_t>(record.text.size()) > copy->size) {
      KeepLonger(*copy, record.text.size());
      ++counts_.longer;
    }
    return;
  }
  Insert(record, references, board);
  ++counts_.added;
  if (clash) ++counts_.clashes;
}
