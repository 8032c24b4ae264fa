// orben-archive add: every article of each log into the archive, one
// transaction per log, so that a log that fails or is stopped half way
// leaves the archive as it was before it. A log already added (the same
// size and digest) is skipped at once. While it works, and standard error is
// a terminal, a line there shows the logs, the bytes and the articles done
// and the rate; at the end one line per log tells its host kind, the new
// articles, those already there and the longer copies kept.
#include <cstdio>

#include "archive/article_store.h"
#include "archive/command.h"
#include "archive/log_fingerprint.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"
#include "export/log_articles.h"
#include "parsers/host_kinds.h"
#include "parsers/log_kind.h"
#include "platform/clock.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kUsage =
    R"(使い方: orben-archive add [--host 文字] [--site 名前] ログファイル...
  ログのアーティクルを全部データベースに加えます (ログ一つごとに一つのトランザクション)。
  --host はホストメニューの文字 (無ければログから見分けます)。
  --site はログの BBS の名前 (英数字と . - _、初期値 bbs)。二つの BBS のログは
  --site で分けて下さい。加え済みのログ (大きさと内容が同じ) は飛ばします。
  どれかのログを加えられなかったときは終了コード 1。
)";

constexpr KnownOption kOptions[] = {
    kDbOption,
    {.name = "--host", .takes_value = true},
    {.name = "--site", .takes_value = true},
};

constexpr std::string_view kFindLogSql = "SELECT 1 FROM log WHERE size = ?1 AND digest = ?2";
constexpr std::string_view kInsertLogSql =
    "INSERT INTO log (name, size, digest, site, kind, host, added, articles, new_articles, longer)"
    " VALUES (?1, ?2, ?3, ?4, ?5, '', strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), 0, 0, 0)"
    " RETURNING id";
constexpr std::string_view kFinishLogSql =
    "UPDATE log SET host = ?2, articles = ?3, new_articles = ?4, longer = ?5 WHERE id = ?1";

std::string Mebibytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
  return text;
}

// The line on standard error while the logs are added (a terminal only).
class Progress {
 public:
  Progress(Printer& err, bool shown, std::size_t logs) : err_(err), shown_(shown), logs_(logs) {}

  void StartLog(std::size_t number, std::int64_t size) {
    log_ = number;
    log_size_ = size;
  }
  // Called for every article; the line is written anew at most five times a second.
  void Article(const StoreCounts& counts) {
    if (!shown_) return;
    const double now = MonotonicSeconds();
    if (now - last_ < 0.2) return;
    last_ = now;
    const double done = static_cast<double>(done_bytes_ + std::min(counts.text_bytes, log_size_));
    const double rate = done / std::max(now - started_, 1e-3);
    err_.Raw("\r\x1b[K");
    err_.Say("ログ " + std::to_string(log_) + "/" + std::to_string(logs_) + "  " + Mebibytes(done) +
             "  " + std::to_string(articles_ + counts.articles) + " 件  " + Mebibytes(rate) + "/秒");
    err_.Flush();
  }
  void EndLog(const StoreCounts& counts) {
    done_bytes_ += log_size_;
    articles_ += counts.articles;
    Clear();
  }
  // Takes the line away before another line is written there.
  void Clear() {
    if (!shown_ || last_ == 0) return;
    err_.Raw("\r\x1b[K");
    err_.Flush();
  }

 private:
  Printer& err_;
  bool shown_;
  std::size_t logs_;
  std::size_t log_ = 0;
  std::int64_t log_size_ = 0;
  std::int64_t done_bytes_ = 0;
  std::int64_t articles_ = 0;
  double started_ = MonotonicSeconds();
  double last_ = 0;
};

bool IsSiteName(std::string_view site) {
  if (site.empty()) return false;
  for (char c : site) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// What the add of one log came to.
enum class Outcome { kAdded, kSkipped, kFailed };

class LogAdder {
 public:
  LogAdder(ArchiveRun& run, ArchiveDb& db, const HostKind* kind, std::string site, Progress& progress)
      : run_(run), db_(db), kind_(kind), site_(std::move(site)), progress_(progress) {}

  Outcome Add(const std::string& path, std::size_t number) {
    try {
      return AddLog(path, number);
    } catch (const RuntimeError& error) {
      progress_.Clear();
      SayRuntimeError(run_.err, error);
      Tell(path, "加えませんでした。");
      return Outcome::kFailed;
    }
  }

 private:
  Outcome AddLog(const std::string& path, std::size_t number) {
    const LogFingerprint fingerprint = FingerprintOf(path);
    const HostKind* kind = kind_ != nullptr ? kind_ : KindOfLog(path);
    if (kind == nullptr) return Outcome::kFailed;
    progress_.StartLog(number, fingerprint.size);
    WriteTransaction transaction(db_.connection());
    if (AlreadyAdded(fingerprint)) {
      Tell(path, "加え済みのログです (大きさと内容が同じ)。");
      return Outcome::kSkipped;
    }
    const std::string name = TypedText(path, run_.out.charset());
    const std::string letter(1, kind->letter);
    SqliteStatement& insert = db_.Statement(kInsertLogSql);
    insert.Bind(1, name).Bind(2, fingerprint.size).Bind(3, fingerprint.digest).Bind(4, site_);
    insert.Bind(5, letter).Step();
    const std::int64_t log = insert.Int(0);
    insert.Reset();
    ArticleStore store(db_, log, kind->letter);
    LogArticleReader reader(path, *kind, site_);
    LogArticle record;
    while (reader.Next(record)) {
      store.Store(record, reader.References(record));
      progress_.Article(store.counts());
    }
    store.Finish();
    const StoreCounts& counts = store.counts();
    SqliteStatement& finish = db_.Statement(kFinishLogSql);
    const std::string host(CodeText(reader.host_type()));
    finish.Bind(1, log).Bind(2, host).Bind(3, counts.articles);
    finish.Bind(4, counts.added).Bind(5, counts.longer);
    finish.Run();
    transaction.Commit();
    progress_.EndLog(counts);
    Summary(path, *kind, counts);
    return Outcome::kAdded;
  }

  bool AlreadyAdded(const LogFingerprint& fingerprint) {
    SqliteStatement& find = db_.Statement(kFindLogSql).Bind(1, fingerprint.size).Bind(2, fingerprint.digest);
    const bool found = find.Step();
    find.Reset();
    return found;
  }

  // The host kind whose rules read the log; nothing, after saying why, when
  // none finds an article or several read it alike.
  const HostKind* KindOfLog(const std::string& path) {
    const std::vector<const HostKind*> kinds = KindsFindingArticles(path);
    if (kinds.size() == 1) return kinds[0];
    if (kinds.empty()) {
      Tell(path, "どのホストの種類の規則でもアーティクルが見付かりません。--host で指定して下さい。");
    } else {
      std::string letters;
      for (const HostKind* kind : kinds) letters += (letters.empty() ? "" : " ") + std::string(1, kind->letter);
      Tell(path, "ホストの種類が決まりません (" + letters + " のどれでも読めます)。--host で指定して下さい。");
    }
    return nullptr;
  }

  void Tell(const std::string& path, const std::string& what) {
    progress_.Clear();
    run_.err.Show(TypedText(path, run_.out.charset()));
    run_.err.Say(": " + what + "\n");
    run_.err.Flush();
  }

  void Summary(const std::string& path, const HostKind& kind, const StoreCounts& counts) {
    Printer& out = run_.out;
    out.Show(TypedText(path, out.charset()));
    out.Say(": [" + std::string(1, kind.letter) + "] " + std::string(kind.help_name) + "、新規 " +
            std::to_string(counts.added) + " 件、既存 " + std::to_string(counts.already) +
            " 件、長い版 " + std::to_string(counts.longer) + " 件\n");
    out.Flush();
    if (counts.clashes > 0) {
      Tell(path, "警告: " + std::to_string(counts.clashes) +
                     " 件は、ボードと番号が同じで送信者か日付の違うアーティクルがすでにあります"
                     " (両方とも残しました)。二つのホストのログなら --site で分けて下さい。");
    }
  }

  ArchiveRun& run_;
  ArchiveDb& db_;
  const HostKind* kind_;
  std::string site_;
  Progress& progress_;
};

int RunAdd(ArchiveRun& run, const ParsedOptions& options) {
  const HostKind* kind = nullptr;
  std::string problem;
  if (!ReadHostOption(options, kind, problem)) return UsageError(run, AddCommand(), problem);
  const std::string site = options.Value("--site").value_or(std::string(kDefaultSite));
  if (!IsSiteName(site)) {
    return UsageError(run, AddCommand(), "--site の名前は英数字と . - _ で書いて下さい。");
  }
  if (options.operands().empty()) return UsageError(run, AddCommand(), "ログファイルがありません。");
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kWrite);
  if (!db) return 1;
  Progress progress(run.err, run.err_is_terminal, options.operands().size());
  LogAdder adder(run, *db, kind, site, progress);
  bool failed = false;
  std::size_t number = 0;
  for (const std::string& log : options.operands()) {
    failed = adder.Add(log, ++number) == Outcome::kFailed || failed;
  }
  return failed ? 1 : 0;
}

}  // namespace

const ArchiveCommand& AddCommand() {
  static constexpr ArchiveCommand kCommand{.name = "add",
                                           .summary = "ログのアーティクルを加えます",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunAdd};
  return kCommand;
}
