#include "archive/schema.h"

#include <span>
#include <string_view>

#include "archive/sqlite_connection.h"

namespace schema {

namespace {

// Version 1: the logs, the boards, the articles with their texts, where
// each article was seen, and the full-text index over titles, handles and
// texts. Texts are UTF-8; the CP932 columns hold the log's bytes only where
// the UTF-8 does not give them back.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE log (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  digest TEXT NOT NULL,
  site TEXT NOT NULL,
  kind TEXT NOT NULL,
  host TEXT NOT NULL,
  added TEXT NOT NULL,
  articles INTEGER NOT NULL,
  new_articles INTEGER NOT NULL,
  longer INTEGER NOT NULL
);
CREATE UNIQUE INDEX log_content ON log (size, digest);

CREATE TABLE board (
  id INTEGER PRIMARY KEY,
  site TEXT NOT NULL,
  kind TEXT NOT NULL,
  key TEXT NOT NULL,
  number INTEGER NOT NULL,
  board_id TEXT NOT NULL,
  title TEXT NOT NULL,
  UNIQUE (site, kind, key)
);

CREATE TABLE article (
  id INTEGER PRIMARY KEY,
  board INTEGER NOT NULL REFERENCES board (id),
  host TEXT NOT NULL,
  number INTEGER NOT NULL,
  note INTEGER NOT NULL,
  shown_number INTEGER NOT NULL,
  message_id TEXT NOT NULL UNIQUE,
  sender TEXT NOT NULL,
  handle TEXT NOT NULL,
  title TEXT NOT NULL,
  date TEXT NOT NULL,
  iso_date TEXT,
  parent INTEGER REFERENCES article (id),
  parent_message_id TEXT,
  root_message_id TEXT,
  mail_to TEXT,
  mail_cc TEXT,
  size INTEGER NOT NULL,
  text TEXT NOT NULL,
  sender_cp932 BLOB,
  handle_cp932 BLOB,
  title_cp932 BLOB,
  text_cp932 BLOB
);
CREATE INDEX article_number ON article (board, number);
CREATE INDEX article_children ON article (parent) WHERE parent IS NOT NULL;
CREATE INDEX article_waiting ON article (parent_message_id)
  WHERE parent IS NULL AND parent_message_id IS NOT NULL;
CREATE INDEX article_tops ON article (root_message_id) WHERE parent IS NULL;

CREATE TABLE seen (
  article INTEGER NOT NULL REFERENCES article (id),
  log INTEGER NOT NULL REFERENCES log (id),
  PRIMARY KEY (article, log)
) WITHOUT ROWID;

CREATE VIRTUAL TABLE article_fts USING fts5 (
  title, handle, text,
  content = 'article', content_rowid = 'id',
  tokenize = 'orben_ngram', detail = none, columnsize = 0
);
)sql";

struct Step {
  int to;                // the version the file is at after the step
  std::string_view sql;  // what the step runs
};

// Every step from a new file (version 0) on, in order.
constexpr Step kSteps[] = {
    {.to = 1, .sql = kVersion1},
};
static_assert(kSteps[std::size(kSteps) - 1].to == kVersion);

int UserVersion(SqliteConnection& connection) {
  return static_cast<int>(connection.QueryInt("PRAGMA user_version"));
}

// True for a file that holds no table at all (a new file).
bool IsEmpty(SqliteConnection& connection) {
  return connection.QueryInt("SELECT count(*) FROM sqlite_schema") == 0;
}

// Brings the file from its version to kVersion in one transaction, so that
// an upgrade stopped half way leaves the file at its old version.
void Upgrade(SqliteConnection& connection) {
  WriteTransaction transaction(connection);
  // Another add may have made or upgraded the file while this one waited for
  // the lock: look again under it.
  const int version = UserVersion(connection);
  if (version >= kVersion) return;
  for (const Step& step : kSteps) {
    if (step.to <= version) continue;
    connection.Execute(step.sql);
    if (step.to == kSteps[0].to) {
      connection.Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
    }
  }
  connection.Execute("PRAGMA user_version = " + std::to_string(kVersion));
  transaction.Commit();
}

}  // namespace

Settled Settle(SqliteConnection& connection, bool writable) {
  const int version = UserVersion(connection);
  Settled settled{.state = State::kReady, .version = version};
  const bool ours = connection.QueryInt("PRAGMA application_id") == kApplicationId;
  if (version > kVersion) {
    settled.state = ours ? State::kNewer : State::kForeign;
    return settled;
  }
  if (!ours && !(version == 0 && IsEmpty(connection))) {
    settled.state = State::kForeign;
    return settled;
  }
  if (version == kVersion) return settled;
  if (!writable) {
    settled.state = State::kReadOnly;
    return settled;
  }
  Upgrade(connection);
  return settled;
}

}  // namespace schema
