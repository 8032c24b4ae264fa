// SQLite through its C API, as the archive uses it: one connection to a
// database file and the statements prepared on it, each kept for the life of
// the connection and reset after every use. A failure of SQLite is the
// run-time error, with the errno that fits it (a full disk is ENOSPC, a
// read-only file EROFS, a lock that stays EBUSY) and a place that names the
// file and SQLite's own words.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection;

// One prepared statement. Bind the parameters (from 1), then Step through
// the rows; Reset (or the next Bind after the last row) makes it ready
// again. A text or blob handed to Bind must stay valid until Step.
class SqliteStatement {
 public:
  SqliteStatement(SqliteConnection& connection, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int i, std::int64_t value);
  SqliteStatement& Bind(int i, std::string_view text);
  SqliteStatement& BindBlob(int i, std::string_view bytes);
  SqliteStatement& BindNull(int i);
  // Text, or NULL when `text` is empty.
  SqliteStatement& BindOrNull(int i, std::string_view text);

  // True when a row is there to read; false once the statement is done.
  bool Step();
  // Steps a statement that gives no row (an INSERT, an UPDATE) and resets it.
  void Run();
  // Makes the statement ready for another run; its bindings are cleared.
  void Reset();

  // The columns of the row at hand, from 0.
  std::int64_t Int(int column) const;
  std::string_view Text(int column) const;  // NUL bytes included; empty for NULL
  bool IsNull(int column) const;

 private:
  SqliteConnection& connection_;
  sqlite3_stmt* statement_ = nullptr;
  bool running_ = false;
};

class SqliteConnection {
 public:
  // kImmutable reads a file that nobody can write (a read-only disk): SQLite
  // then needs no lock and no shared-memory file beside it.
  enum class Mode { kReadWriteCreate, kReadOnly, kImmutable };

  // Opens (or makes) the database file. A failure is the run-time error.
  SqliteConnection(const std::string& path, Mode mode);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs one or more statements that take no parameters.
  void Execute(std::string_view sql);
  // The first column of the first row of a statement without parameters.
  std::int64_t QueryInt(std::string_view sql);
  std::string QueryText(std::string_view sql);

  // Throws the run-time error for the result code `rc` of the call `what`.
  [[noreturn]] void Fail(int rc, std::string_view what) const;
  // The same when `rc` is no success (SQLITE_OK, SQLITE_ROW, SQLITE_DONE).
  void Check(int rc, std::string_view what) const;

  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

// A transaction that takes the write lock at once (BEGIN IMMEDIATE) and is
// rolled back unless Commit was called: whatever fails in between leaves
// the database as it was.
class WriteTransaction {
 public:
  explicit WriteTransaction(SqliteConnection& connection);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  void Commit();

 private:
  SqliteConnection& connection_;
  bool open_ = true;
};
