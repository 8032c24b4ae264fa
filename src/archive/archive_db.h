// The archive's database: one object that owns the SQLite connection to the
// file and every statement prepared on it. Opening it makes the file (and
// its folder) on first use, sets the write-ahead log and a busy timeout
// (another orben-archive writing waits its turn, and says so once),
// registers the tokenizer of the full-text index and brings the schema up
// to this version; a file of a newer version, or another program's, is
// refused untouched. The parts of the program keep their SQL beside the
// code that uses it and ask the database for the statement, which is
// prepared once and kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "archive/sqlite_connection.h"

class Environment;
class Printer;

// The file used when --db names none: "$XDG_DATA_HOME/orben/archive.sqlite",
// or "$HOME/.local/share/orben/archive.sqlite" when XDG_DATA_HOME is unset,
// empty or not absolute; empty when HOME is needed and unset too.
std::string DefaultArchivePath(const Environment& env);

class ArchiveDb {
 public:
  enum class Access { kWrite, kRead };

  // How long a writer waits for another one before it gives up.
  static constexpr int kBusySeconds = 600;

  // Opens the archive at `path`; nothing, after the reason went to `err`,
  // when it is of a newer version, another program's file, or (for kRead)
  // missing or too old to be read without writing. A file on a disk that
  // cannot be written, with no write-ahead log beside it, is read as it
  // stands (SQLite's immutable files: no lock and no shared memory to make).
  // `on_wait` is called the first time the database has to wait for
  // another writer. Any other failure is the run-time error.
  static std::unique_ptr<ArchiveDb> Open(const std::string& path, Access access, Printer& err,
                                         std::function<void()> on_wait = {});
  ~ArchiveDb();
  ArchiveDb(const ArchiveDb&) = delete;
  ArchiveDb& operator=(const ArchiveDb&) = delete;

  SqliteConnection& connection() { return connection_; }
  const std::string& path() const { return connection_.path(); }

  // The statement of `sql`, prepared on first use and kept (`sql` names it:
  // pass the same constant every time).
  SqliteStatement& Statement(std::string_view sql);

 private:
  ArchiveDb(const std::string& path, SqliteConnection::Mode mode, std::function<void()> on_wait);
  static int WaitForLock(void* self, int attempts);
  // Once the schema is settled: nothing writes to a file that is refused.
  void PrepareForWriting();

  SqliteConnection connection_;
  std::function<void()> on_wait_;
  bool told_wait_ = false;
  double wait_started_ = 0;
  std::map<const char*, std::unique_ptr<SqliteStatement>> statements_;
};
