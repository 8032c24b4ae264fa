#include "archive/archive_db.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cerrno>

#include "archive/ngram_tokenizer.h"
#include "archive/printer.h"
#include "archive/schema.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kFileName = "archive.sqlite";

void SleepMilliseconds(long milliseconds) {
  timespec pause{.tv_sec = milliseconds / 1000, .tv_nsec = milliseconds % 1000 * 1000000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Makes every missing folder of `path` up to the file, as the user's own.
void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw RuntimeError::FromErrno(folder);
    }
  }
}

// A database that SQLite cannot open for reading the usual way may still be
// read as it stands when its folder cannot be written (so that no writer
// can be at work in it) and no write-ahead log lies beside it.
bool ReadableAsItStands(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return ::access(folder.c_str(), W_OK) != 0 && !NameExists(path + "-wal");
}

}  // namespace

std::string DefaultArchivePath(const Environment& env) {
  const std::string data_home = env.Get("XDG_DATA_HOME");
  if (data_home.starts_with('/')) return JoinPath(JoinPath(data_home, "orben"), kFileName);
  const std::string home = env.Get("HOME");
  if (home.empty()) return {};
  return JoinPath(JoinPath(home, ".local/share/orben"), kFileName);
}

ArchiveDb::ArchiveDb(const std::string& path, SqliteConnection::Mode mode, std::function<void()> on_wait)
    : connection_(path, mode), on_wait_(std::move(on_wait)) {
  sqlite3_busy_handler(connection_.handle(), &ArchiveDb::WaitForLock, this);
  ngram::RegisterNgramTokenizer(connection_.handle(), path);
  // 2 MiB of pages: an add also holds the log's article table (about 190
  // bytes an article), and a larger cache gains it only a few per cent.
  connection_.Execute("PRAGMA cache_size = -2048");
}

void ArchiveDb::PrepareForWriting() {
  // Readers go on while a log is added, and a writer killed half way leaves
  // the file as the last whole transaction left it.
  connection_.Execute("PRAGMA journal_mode = WAL");
  connection_.Execute("PRAGMA synchronous = NORMAL");
  // Replaced texts need not be wiped from the free pages: it only costs time.
  connection_.Execute("PRAGMA secure_delete = OFF");
}

ArchiveDb::~ArchiveDb() = default;

std::unique_ptr<ArchiveDb> ArchiveDb::Open(const std::string& path, Access access, Printer& err,
                                           std::function<void()> on_wait) {
  if (access == Access::kRead && !NameExists(path)) {
    SayProblem(err, path, " はまだありません。orben-archive add でログを加えて下さい。");
    return nullptr;
  }
  if (access == Access::kWrite) MakeFolders(path);
  const bool write = access == Access::kWrite;
  std::unique_ptr<ArchiveDb> db;
  schema::Settled settled;
  try {
    db.reset(new ArchiveDb(path, write ? SqliteConnection::Mode::kReadWriteCreate
                                       : SqliteConnection::Mode::kReadOnly,
                           on_wait));
    settled = schema::Settle(db->connection_, write);
  } catch (const RuntimeError&) {
    if (write || !ReadableAsItStands(path)) throw;
    db.reset(new ArchiveDb(path, SqliteConnection::Mode::kImmutable, on_wait));
    settled = schema::Settle(db->connection_, false);
  }
  switch (settled.state) {
    case schema::State::kReady:
      if (access == Access::kWrite) db->PrepareForWriting();
      return db;
    case schema::State::kNewer:
      SayProblem(err, path,
                 " は新しい版の orben-archive が作ったデータベースです (版 " +
                     std::to_string(settled.version) + "、この orben-archive は版 " +
                     std::to_string(schema::kVersion) + " まで)。何も変えずに終わります。");
      return nullptr;
    case schema::State::kForeign:
      SayProblem(err, path, " は orben-archive のデータベースではありません。何も変えずに終わります。");
      return nullptr;
    case schema::State::kReadOnly:
      SayProblem(err, path,
                 " は古い版のデータベースです。orben-archive add で一度開くと新しい版になります。");
      return nullptr;
  }
  return nullptr;
}

SqliteStatement& ArchiveDb::Statement(std::string_view sql) {
  std::unique_ptr<SqliteStatement>& statement = statements_[sql.data()];
  if (!statement) statement = std::make_unique<SqliteStatement>(connection_, sql);
  return *statement;
}

int ArchiveDb::WaitForLock(void* self, int attempts) {
  auto& db = *static_cast<ArchiveDb*>(self);
  if (attempts == 0) {
    db.wait_started_ = MonotonicSeconds();
    if (!db.told_wait_ && db.on_wait_) db.on_wait_();
    db.told_wait_ = true;
  }
  if (MonotonicSeconds() - db.wait_started_ > kBusySeconds) return 0;
  SleepMilliseconds(attempts < 10 ? 1 + attempts * 2 : 50);
  return 1;
}
