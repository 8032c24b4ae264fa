/*
 * Wraps a SQLite handle, prepared statements and a write transaction in objects that release or
 * roll back in their destructors. Statements and transactions hold a reference to their
 * connection, so it must outlive them. Result codes pass through Check or Fail, which turn a
 * failure into a RuntimeError carrying an errno and the file's path. In a statement, running_
 * records that Step was called since the last reset, which lets the next Bind start a new round by
 * itself.
 */
#include "archive/sqlite_connection.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/runtime_error.h"

namespace {

// The errno that says what a result code of SQLite means for the user.
int ErrnoOf(sqlite3* db, int rc) {
  // The low byte is the primary code: SQLITE_IOERR_READ, 266, becomes 10, SQLITE_IOERR.
  switch (rc & 0xFF) {
    case SQLITE_FULL:
      return ENOSPC;
    case SQLITE_READONLY:
      return EROFS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EBUSY;
    case SQLITE_NOMEM:
      return ENOMEM;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return EACCES;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return EINVAL;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
      // Here the system's own errno tells more than the result code, so it wins when it lies
      // within 1 to 255.
      const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
      if (system > 0 && system <= 255) return system;
      return (rc & 0xFF) == SQLITE_CANTOPEN ? ENOENT : EIO;
    }
    default:
      return EIO;
  }
}

// SQLite takes these lengths as int, so a longer text throws E2BIG instead of being narrowed to a
// wrong size.
int SizeOf(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw RuntimeError(E2BIG, "a text of " + std::to_string(text.size()) + " bytes");
  }
  return static_cast<int>(text.size());
}

}  // namespace

// The URI of a file opened immutable: "file:" and the path, with the bytes
// that a URI gives a meaning written as %XX.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      // Three characters and the closing NUL: '#' becomes "%23".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

SqliteConnection::SqliteConnection(const std::string& path, Mode mode) : path_(path) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = path;
  if (mode == Mode::kReadOnly) flags = SQLITE_OPEN_READONLY;
  if (mode == Mode::kImmutable) {
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    name = ImmutableUri(path);
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
  // SQLite usually hands back a handle even when opening fails. The destructor won't run after a
  // throw here, so the handle is closed by hand, once its errno and message have been copied out.
  if (rc != SQLITE_OK) {
    const int code = ErrnoOf(db_, rc);
    const std::string words = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw RuntimeError(code, path_ + " (" + words + ")");
  }
  sqlite3_extended_result_codes(db_, 1);
}

// With close_v2, a statement not yet finalized delays the real close instead of making it fail.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::Fail(int rc, std::string_view what) const {
  std::string words = sqlite3_errmsg(db_);
  // The connection may have no error recorded for this call; the text for rc then says more.
  if (words == "not an error") words = sqlite3_errstr(rc);
  throw RuntimeError(ErrnoOf(db_, rc), path_ + " (" + std::string(what) + ": " + words + ")");
}

void SqliteConnection::Check(int rc, std::string_view what) const {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc, what);
}

void SqliteConnection::Execute(std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec needs a closing NUL, which a view doesn't promise.
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);
  // The error names just the first word: "BEGIN IMMEDIATE" gives "running BEGIN".
  Check(rc, "running " + text.substr(0, text.find(' ')));
}

std::int64_t SqliteConnection::QueryInt(std::string_view sql) {
  SqliteStatement statement(*this, sql);
  // No row and a NULL column both give 0.
  return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteConnection::QueryText(std::string_view sql) {
  SqliteStatement statement(*this, sql);
  // The text is copied because the statement, which owns it, ends with this function.
  return statement.Step() ? std::string(statement.Text(0)) : std::string();
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
    : connection_(connection) {
  const int rc = sqlite3_prepare_v3(connection.handle(), sql.data(), SizeOf(sql),
                                    SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  connection.Check(rc, "preparing a statement");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int i, std::int64_t value) {
  // Only the first Bind after a run resets, which clears running_, so the Binds that follow keep
  // each other's values.
  if (running_) Reset();
  connection_.Check(sqlite3_bind_int64(statement_, i, value), "binding a value");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int i, std::string_view text) {
  if (running_) Reset();
  // A view of an empty string may have no data at all: SQLite would take
  // that for NULL.
  const char* data = text.data() != nullptr ? text.data() : "";
  connection_.Check(sqlite3_bind_text(statement_, i, data, SizeOf(text), SQLITE_STATIC),
                    "binding a text");
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int i, std::string_view bytes) {
  if (running_) Reset();
  const char* data = bytes.data() != nullptr ? bytes.data() : "";
  connection_.Check(sqlite3_bind_blob(statement_, i, data, SizeOf(bytes), SQLITE_STATIC),
                    "binding bytes");
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int i) {
  if (running_) Reset();
  connection_.Check(sqlite3_bind_null(statement_, i), "binding NULL");
  return *this;
}

SqliteStatement& SqliteStatement::BindOrNull(int i, std::string_view text) {
  return text.empty() ? BindNull(i) : Bind(i, text);
}

bool SqliteStatement::Step() {
  running_ = true;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Resetting before the throw leaves the statement usable for a caller that catches the error;
  // its bindings stay.
  sqlite3_reset(statement_);
  running_ = false;
  connection_.Fail(rc, "reading or writing the database");
}

void SqliteStatement::Run() {
  Step();
  Reset();
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  // A parameter not bound again reads as NULL, never as the last run's value.
  sqlite3_clear_bindings(statement_);
  running_ = false;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string_view SqliteStatement::Text(int column) const {
  // The text is fetched before its size, since fetching may convert the value and change its byte
  // count. The view lasts until the next Step or Reset.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

WriteTransaction::WriteTransaction(SqliteConnection& connection) : connection_(connection) {
  connection_.Execute("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
  // Calls SQLite directly and ignores the result, because Execute could throw out of a destructor.
  if (open_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::Commit() {
  connection_.Execute("COMMIT");
  // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
  open_ = false;
}
