// make bench: orben-archive against what SQLite itself takes, and its
// searches on a large archive.
//
//   add       orben-archive add of a log into a new database (the whole
//             process), each right after the floor: this program inserting
//             the same UTF-8 texts and fields, read from the log and
//             converted beforehand, into a new database of the same schema
//             (the same tokenizer, the same statements, one transaction).
//             Two logs: the 100 MiB KTBBS log of orben_bench (360 long
//             articles) and a log of 100,000 generated articles of about
//             1 KB. The ratio is the median over the rounds of the add's
//             time over the floor's just before; the peak memory is the
//             largest resident size of the adds.
//   search    orben-archive search --limit 20 (the whole process) on an
//             archive of 1,000,000 generated articles, in logs of 100,000
//             from ten sites, for words of one, two and three characters
//             from the generator's vocabulary, common and rare; the median
//             of each length over its words and rounds. The archive is kept
//             in the bench folder and made again only when asked for another
//             size (--articles).
//   size      the database against the logs it holds, and how its pages
//             divide between the texts and the full-text index.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_db.h"
#include "archive/article_ids.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_text.h"
#include "bench_process.h"
#include "export/export_output.h"
#include "export/log_articles.h"
#include "parsers/host_code.h"
#include "parsers/host_kinds.h"

namespace {

namespace fs = std::filesystem;

// ---- the generated articles ------------------------------------------------

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Picks ranks 0..n-1 with a Zipf distribution, as words are used.
class Zipf {
 public:
  Zipf(std::size_t n, double exponent) : cumulative_(n) {
    double sum = 0;
    for (std::size_t r = 0; r < n; ++r) {
      sum += 1.0 / std::pow(static_cast<double>(r + 1), exponent);
      cumulative_[r] = sum;
    }
    for (double& c : cumulative_) c /= sum;
  }
  std::size_t Pick(Random& random) const {
    const double u = random.Unit();
    return static_cast<std::size_t>(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) -
                                    cumulative_.begin()) % cumulative_.size();
  }

 private:
  std::vector<double> cumulative_;
};

std::string Cp932Char(int lead, int trail) {
  return std::string{static_cast<char>(lead), static_cast<char>(trail)};
}

// The words of the generated posts, in CP932, each list in the order of how
// often it is used: kanji compounds of two characters, katakana words of
// three to six, hiragana words of two to four, and the particles and endings
// between them.
struct Vocabulary {
  std::vector<std::string> kanji;
  std::vector<std::string> compounds;
  std::vector<std::string> katakana;
  std::vector<std::string> hiragana;
  std::vector<std::string> particles;

  Vocabulary() {
    for (int lead = 0x89; lead <= 0x97; ++lead) {
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail != 0x7F) kanji.push_back(Cp932Char(lead, trail));
      }
    }
    Random random(7);
    for (std::size_t i = kanji.size(); i > 1; --i) std::swap(kanji[i - 1], kanji[random.Below(i)]);
    const Zipf kanji_use(kanji.size(), 0.8);
    std::map<std::string, bool> taken;
    while (compounds.size() < 4000) {
      const std::string word = kanji[kanji_use.Pick(random)] + kanji[kanji_use.Pick(random)];
      if (!taken[word]) compounds.push_back(word), taken[word] = true;
    }
    std::vector<std::string> kana;
    for (int trail = 0x40; trail <= 0x93; ++trail) {
      if (trail != 0x7F) kana.push_back(Cp932Char(0x83, trail));
    }
    while (katakana.size() < 400) {
      std::string word;
      const std::size_t length = katakana.size() < 150 ? 3 : 3 + random.Below(4);
      for (std::size_t i = 0; i < length; ++i) {
        word += i > 0 && random.Below(5) == 0 ? "ー" : kana[random.Below(kana.size())];
      }
      if (!taken[word]) katakana.push_back(word), taken[word] = true;
    }
    while (hiragana.size() < 300) {
      std::string word;
      for (std::size_t i = 0, n = 2 + random.Below(3); i < n; ++i) word += Cp932Char(0x82, 0x9F + static_cast<int>(random.Below(83)));
      if (!taken[word]) hiragana.push_back(word), taken[word] = true;
    }
    particles = {"の", "は", "が", "を", "に", "で", "と", "も", "から", "まで", "です", "ました",
                 "ます", "ですね", "でした", "している", "する", "した", "ない", "て"};
  }
};


// "93/12/20 23:31:02" of a second counted from 1970-01-01 00:00 in Japan time.
std::string KtDate(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&t, &fields);
  return Two(fields.tm_year % 100) + "/" + Two(fields.tm_mon + 1) + "/" + Two(fields.tm_mday) + " " +
         Two(fields.tm_hour) + ":" + Two(fields.tm_min) + ":" + Two(fields.tm_sec);
}

constexpr int kBoards = 20;
constexpr std::int64_t kFirstDate = 631152000;  // 1990-01-01
constexpr std::int64_t kDateSpan = 315532800;   // ten years

// A KTBBS log of `count` generated articles of about 1 KB on 20 boards, over
// ten years from 1990, a third of them responses ("Re(N)") to a recent
// article of their board.
class GeneratedLog {
 public:
  GeneratedLog(const Vocabulary& words, std::uint64_t seed)
      : words_(words),
        random_(seed),
        compound_use_(words.compounds.size(), 0.9),
        katakana_use_(words.katakana.size(), 0.9),
        hiragana_use_(words.hiragana.size(), 0.9),
        particle_use_(words.particles.size(), 1.0),
        kanji_use_(words.kanji.size(), 1.0) {}

  bool Write(const std::string& path, long count) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    Line("ようこそ、ベンチネットへ。");
    Line("日付が 90/01/01 00:00:00 以降のメッセージを読みます。");
    for (int b = 0; b < kBoards; ++b) {
      Line(Padded("  " + std::to_string(b + 1), 6) + Padded("B" + std::to_string(b + 1), 9) +
           Padded(BoardTitle(b), 33) + " 未読なし");
    }
    std::vector<int> numbers(kBoards, 0);
    for (long i = 0; i < count; ++i) {
      const int board = static_cast<int>(random_.Below(kBoards));
      const int number = ++numbers[static_cast<std::size_t>(board)];
      const std::int64_t date = kFirstDate + kDateSpan * i / count + static_cast<std::int64_t>(random_.Below(600));
      std::string number_text = std::to_string(number);
      number_text.insert(0, number_text.size() < 4 ? 4 - number_text.size() : 0, ' ');
      Line("Message  #" + number_text + " is from: USR" + std::to_string(10000 + random_.Below(900)) +
           " " + Handle());
      Line("Time: " + KtDate(date) + " Sec     " + std::to_string(board + 1) + ": " + BoardTitle(board));
      std::string title = Title();
      if (number > 5 && random_.Below(3) == 0) {
        title = "Re(" + std::to_string(number - 1 - static_cast<int>(random_.Below(5))) + ") " + title;
      }
      Line("Subj: " + title);
      Line("");
      for (std::size_t written = 0; written < 1000;) written += Line(Sentence());
      Line("");
    }
    std::fclose(file_);
    return true;
  }

 private:
  std::size_t Line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    return text.size() + 2;
  }
  std::string BoardTitle(int board) const { return words_.compounds[static_cast<std::size_t>(board) * 7] + "ボード"; }
  std::string Handle() { return words_.katakana[150 + random_.Below(200)]; }
  std::string Title() {
    return words_.compounds[compound_use_.Pick(random_)] + words_.particles[particle_use_.Pick(random_) % 4] +
           words_.katakana[katakana_use_.Pick(random_)];
  }
  std::string Word() {
    const std::size_t kind = random_.Below(20);
    if (kind < 12) return words_.compounds[compound_use_.Pick(random_)];
    if (kind < 15) return words_.katakana[katakana_use_.Pick(random_)];
    if (kind < 18) return words_.hiragana[hiragana_use_.Pick(random_)];
    return words_.kanji[kanji_use_.Pick(random_)];
  }
  // One line of about 70 bytes: words and particles, and "。" at the end.
  std::string Sentence() {
    std::string line;
    while (line.size() < 64) line += Word() + words_.particles[particle_use_.Pick(random_)];
    return line + "。";
  }

  const Vocabulary& words_;
  Random random_;
  Zipf compound_use_, katakana_use_, hiragana_use_, particle_use_, kanji_use_;
  std::FILE* file_ = nullptr;
};

// ---- the floor: SQLite inserting the same texts ----------------------------

// An article as the add stores it, converted beforehand.
struct FloorArticle {
  std::int64_t id = 0;
  std::int64_t board = 0;
  std::string host, message_id, sender, handle, title, date, iso_date, text, text_cp932;
  std::int64_t number = 0, note = 0, shown_number = 0, size = 0;
};

struct FloorBoard {
  std::int64_t row = 0;
  std::string key, id, title;
  std::int64_t number = 0;
};

struct FloorLog {
  std::vector<FloorBoard> boards;
  std::vector<FloorArticle> articles;
};

FloorLog ReadFloorLog(const std::string& path) {
  FloorLog log;
  StoredTextMaker texts;
  std::map<std::string, std::int64_t> boards;
  std::map<std::int64_t, int> used;  // ids per second taken
  std::string unused;
  LogArticleReader reader(path, *FindHostKind('K'));
  LogArticle record;
  while (reader.Next(record)) {
    FloorArticle article;
    auto [board, fresh] = boards.emplace(record.board.key, static_cast<std::int64_t>(boards.size() + 1));
    if (fresh) {
      FloorBoard row{.row = board->second, .key = record.board.key, .id = {}, .title = {}, .number = record.board.number};
      texts.Field(record.board.id, row.id, unused);
      texts.Field(record.board.title, row.title, unused);
      log.boards.push_back(row);
    }
    const std::int64_t first = FirstIdOf(record.when);
    article.id = first + used[first]++;
    article.board = board->second;
    article.host = std::string(CodeText(record.host_type));
    article.message_id = record.message_id;
    texts.Field(record.sender, article.sender, unused);
    texts.Field(record.handle, article.handle, unused);
    texts.Field(record.title, article.title, unused);
    texts.Field(record.date, article.date, unused);
    if (record.when) article.iso_date = IsoDate(*record.when);
    texts.Text(record.text, article.text, article.text_cp932);
    article.number = record.number;
    article.note = record.note;
    article.shown_number = record.shown_number;
    article.size = static_cast<std::int64_t>(record.text.size());
    log.articles.push_back(std::move(article));
  }
  // FTS5 takes its rows best in the order of their ids, as the add hands them over.
  std::sort(log.articles.begin(), log.articles.end(),
            [](const FloorArticle& a, const FloorArticle& b) { return a.id < b.id; });
  return log;
}

// Inserts the log's articles into a new database as SQLite statements do
// it, in one transaction; returns the seconds it took, opening and closing
// included.
double InsertFloor(const std::string& db_path, const FloorLog& log) {
  RemoveDatabase(db_path);
  const double start = MonotonicSeconds();
  {
    FdOutput err_output(2, "standard error");
    Printer err(err_output, Charset::kUtf8);
    std::unique_ptr<ArchiveDb> db = ArchiveDb::Open(db_path, ArchiveDb::Access::kWrite, err);
    WriteTransaction transaction(db->connection());
    SqliteStatement log_row(db->connection(),
                            "INSERT INTO log (name, size, digest, site, kind, host, added, articles,"
                            " new_articles, longer) VALUES ('floor', 0, '', 'bbs', 'K', 'KT', '', 0, 0, 0)");
    log_row.Run();
    SqliteStatement board(db->connection(),
                          "INSERT INTO board (id, site, kind, key, number, board_id, title)"
                          " VALUES (?1, 'bbs', 'K', ?2, ?3, ?4, ?5)");
    for (const FloorBoard& b : log.boards) {
      board.Bind(1, b.row).Bind(2, b.key).Bind(3, b.number).Bind(4, b.id).Bind(5, b.title).Run();
    }
    SqliteStatement insert(db->connection(),
                           "INSERT INTO article (id, board, host, number, note, shown_number, message_id,"
                           " sender, handle, title, date, iso_date, size, text, text_cp932)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    SqliteStatement index(db->connection(),
                          "INSERT INTO article_fts (rowid, title, handle, text) VALUES (?1, ?2, ?3, ?4)");
    SqliteStatement seen(db->connection(), "INSERT INTO seen (article, log) VALUES (?1, 1)");
    for (const FloorArticle& a : log.articles) {
      insert.Bind(1, a.id).Bind(2, a.board).Bind(3, a.host).Bind(4, a.number).Bind(5, a.note);
      insert.Bind(6, a.shown_number).Bind(7, a.message_id).Bind(8, a.sender).Bind(9, a.handle);
      insert.Bind(10, a.title).Bind(11, a.date).BindOrNull(12, a.iso_date).Bind(13, a.size);
      insert.Bind(14, a.text);
      if (!a.text_cp932.empty()) insert.BindBlob(15, a.text_cp932);
      insert.Run();
      index.Bind(1, a.id).Bind(2, a.title).Bind(3, a.handle).Bind(4, a.text).Run();
      seen.Bind(1, a.id).Run();
    }
    transaction.Commit();
  }
  return MonotonicSeconds() - start;
}

// ---- the measurements --------------------------------------------------------

struct Options {
  std::string self;
  std::string archive;  // the orben-archive program
  std::string orben_bench;
  std::string dir;
  int rounds = 5;
  int search_rounds = 15;
  long add_articles = 100000;
  long search_articles = 1000000;
  bool search = true;
};

std::int64_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// The floor, run as a process of its own (so that the texts it holds do not
// count in the add's memory): the seconds of the inserts, or 0.
double RunFloor(const Options& options, const std::string& log, const std::string& db,
                std::size_t& articles) {
  const std::string output = options.dir + "/floor.out";
  const Ran ran = RunProcess({options.self, "--floor", log, db}, options.dir, "/dev/null", output);
  std::FILE* file = std::fopen(output.c_str(), "r");
  double seconds = 0;
  unsigned long count = 0;
  const bool read = file != nullptr && std::fscanf(file, "%lf %lu", &seconds, &count) == 2;
  if (file != nullptr) std::fclose(file);
  fs::remove(output);
  articles = count;
  return ran.ok && read ? seconds : 0;
}

bool MeasureAdd(const Options& options, const std::string& name, const std::string& log) {
  const std::string db = options.dir + "/add.sqlite";
  std::vector<double> floors, adds, ratios;
  std::size_t articles = 0;
  long peak = 0;
  bool ok = true;
  for (int round = 0; round < options.rounds; ++round) {
    const double floor_seconds = RunFloor(options, log, db, articles);
    ok = ok && floor_seconds > 0;
    RemoveDatabase(db);
    const Ran ran = RunProcess({options.archive, "--db", db, "add", "--host", "k", log}, options.dir,
                               "/dev/null", options.dir + "/add.out");
    ok = ok && ran.ok;
    floors.push_back(floor_seconds);
    adds.push_back(ran.seconds);
    ratios.push_back(ran.seconds / floor_seconds);
    peak = std::max(peak, ran.peak_kib);
  }
  const std::int64_t db_size = FileSize(db);
  RemoveDatabase(db);
  std::printf("%-28s %9.1f MiB %9zu | %8.2f s %8.2f s | %6.2fx | %7.1f MiB | %5.2fx%s\n", name.c_str(),
              static_cast<double>(FileSize(log)) / 1048576.0, articles, Median(floors),
              Median(adds), Median(ratios), static_cast<double>(peak) / 1024.0,
              static_cast<double>(db_size) / static_cast<double>(FileSize(log)), ok ? "" : "  (a run failed)");
  std::fflush(stdout);
  return ok;
}

// The archive of the search, made once for each size and kept: its logs are
// removed once added, their total size kept beside it.
std::string SearchArchive(const Options& options, const Vocabulary& words, std::int64_t& log_bytes,
                          double& add_seconds) {
  const std::string db = options.dir + "/search-" + std::to_string(options.search_articles) + ".sqlite";
  const std::string stamp = db + ".logs";
  if (fs::exists(db) && fs::exists(stamp)) {
    std::FILE* file = std::fopen(stamp.c_str(), "r");
    long long bytes = 0;
    double seconds = 0;
    if (file != nullptr && std::fscanf(file, "%lld %lf", &bytes, &seconds) == 2) {
      std::fclose(file);
      log_bytes = bytes;
      add_seconds = seconds;
      return db;
    }
    if (file != nullptr) std::fclose(file);
  }
  RemoveDatabase(db);
  fs::remove(stamp);
  log_bytes = 0;
  add_seconds = 0;
  constexpr long kPerLog = 100000;
  for (long done = 0, site = 0; done < options.search_articles; done += kPerLog, ++site) {
    const long count = std::min(kPerLog, options.search_articles - done);
    const std::string log = options.dir + "/site" + std::to_string(site) + ".log";
    GeneratedLog(words, static_cast<std::uint64_t>(site + 1)).Write(log, count);
    log_bytes += FileSize(log);
    const Ran ran = RunProcess({options.archive, "--db", db, "add", "--host", "k", "--site",
                                "site" + std::to_string(site), log},
                               options.dir, "/dev/null", options.dir + "/add.out");
    add_seconds += ran.seconds;
    fs::remove(log);
    if (!ran.ok) {
      std::fprintf(stderr, "adding %s failed (see %s/add.out)\n", log.c_str(), options.dir.c_str());
      return {};
    }
    std::fprintf(stderr, "\rsearch archive: %ld of %ld articles", done + count, options.search_articles);
  }
  std::fprintf(stderr, "\n");
  WriteText(stamp, std::to_string(log_bytes) + " " + std::to_string(add_seconds) + "\n");
  return db;
}

// How the database's pages divide: the full-text index, the texts and the
// rest.
void PrintSizes(const std::string& db, std::int64_t log_bytes) {
  SqliteConnection connection(db, SqliteConnection::Mode::kReadOnly);
  std::int64_t index = 0, articles = 0, other = 0;
  SqliteStatement pages(connection, "SELECT name, sum(pgsize) FROM dbstat GROUP BY name");
  while (pages.Step()) {
    const std::string name(pages.Text(0));
    const std::int64_t bytes = pages.Int(1);
    if (name.starts_with("article_fts")) {
      index += bytes;
    } else if (name == "article") {
      articles += bytes;
    } else {
      other += bytes;
    }
  }
  const double logs = static_cast<double>(log_bytes);
  const double total = static_cast<double>(FileSize(db));
  std::printf("database %.0f MiB for %.0f MiB of logs: %.2fx (articles and texts %.2fx, full-text index "
              "%.2fx, other tables and indexes %.2fx)\n",
              total / 1048576.0, logs / 1048576.0, total / logs, static_cast<double>(articles) / logs,
              static_cast<double>(index) / logs, static_cast<double>(other) / logs);
}

struct Query {
  std::string words;  // CP932
  const char* what;
};

bool MeasureSearch(const Options& options, const Vocabulary& words) {
  std::int64_t log_bytes = 0;
  double add_seconds = 0;
  const std::string db = SearchArchive(options, words, log_bytes, add_seconds);
  if (db.empty()) return false;
  std::printf("\narchive of %ld generated articles (%.0f MiB of logs, added in %.0f s)\n",
              options.search_articles, static_cast<double>(log_bytes) / 1048576.0, add_seconds);
  PrintSizes(db, log_bytes);
  const std::vector<std::vector<Query>> by_length = {
      {{words.particles[0], "the commonest"}, {words.kanji[0], "common kanji"},
       {words.kanji[300], "rarer kanji"}, {words.kanji[2000], "rare kanji"}},
      {{words.compounds[0], "common word"}, {words.compounds[200], "word"},
       {words.compounds[3000], "rare word"}, {words.kanji[2500] + words.kanji[2600], "no match"}},
      {{words.katakana[0], "common word"}, {words.katakana[60], "word"},
       {words.katakana[140], "rare word"}, {words.compounds[0] + words.kanji[2700], "no match"}},
  };
  const double targets[] = {100, 100, 20};
  std::printf("\nsearch --limit 20, whole processes, medians of %d runs:\n", options.search_rounds);
  bool ok = true;
  for (std::size_t length = 0; length < by_length.size(); ++length) {
    std::vector<double> all;
    std::string line;
    for (const Query& query : by_length[length]) {
      std::vector<double> times;
      int found = -1;
      for (int round = 0; round < options.search_rounds; ++round) {
        const Ran ran = RunProcess({options.archive, "--db", db, "search", "--limit", "20", query.words},
                                   options.dir, "/dev/null", "/dev/null");
        times.push_back(ran.seconds * 1e3);
        all.push_back(ran.seconds * 1e3);
        found = ran.exit_code;
        ok = ok && (ran.exit_code == 0 || ran.exit_code == 1);
      }
      char part[96];
      std::snprintf(part, sizeof part, "  %s %.1f ms%s", query.what, Median(times), found == 1 ? " (none)" : "");
      line += part;
    }
    std::printf("%zu character%s: median %6.1f ms (at most %.0f ms) |%s\n", length + 1, length ? "s" : " ",
                Median(all), targets[length], line.c_str());
  }
  return ok;
}

int RunAll(const Options& options) {
  fs::create_directories(options.dir);
  std::printf("orben-archive add against SQLite inserting the same UTF-8 texts into the same schema;\n"
              "medians of %d paired runs.\n\n", options.rounds);
  std::printf("%-28s %13s %9s | %10s %10s | %7s | %11s | %s\n", "log", "size", "articles", "floor", "add",
              "ratio", "peak memory", "database / log");
  bool ok = true;
  const Vocabulary words;
  {
    const std::string log = options.dir + "/KTBBS-100MiB.log";
    const Ran wrote = RunProcess({options.orben_bench, "--write", "KTBBS", "100", log}, options.dir,
                                 "/dev/null", "/dev/null");
    ok = wrote.ok && MeasureAdd(options, "KTBBS 100 MiB (orben_bench)", log) && ok;
    fs::remove(log);
  }
  {
    const std::string log = options.dir + "/generated.log";
    GeneratedLog(words, 99).Write(log, options.add_articles);
    ok = MeasureAdd(options, std::to_string(options.add_articles) + " articles of 1 KB", log) && ok;
    fs::remove(log);
  }
  if (options.search) ok = MeasureSearch(options, words) && ok;
  fs::remove(options.dir + "/add.out");
  return ok ? 0 : 1;
}

}  // namespace

// archive_bench [--dir DIR] [--rounds N] [--search-rounds N] [--add-articles N]
// [--articles N] [--no-search]; --write N LOG writes one generated log of N
// articles, to profile a run by hand; --floor LOG DB is the floor's run.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    const Vocabulary words;
    return GeneratedLog(words, 99).Write(argv[3], std::atol(argv[2])) ? 0 : 1;
  }
  if (argc == 4 && std::string(argv[1]) == "--floor") {
    const FloorLog log = ReadFloorLog(argv[2]);
    const double seconds = InsertFloor(argv[3], log);
    std::printf("%.6f %zu\n", seconds, log.articles.size());
    return 0;
  }
  Options options;
  options.self = fs::canonical("/proc/self/exe").string();
  const fs::path here = fs::path(options.self).parent_path();
  options.archive = (here / "orben-archive").string();
  options.orben_bench = (here / "orben_bench").string();
  options.dir = (here / "archive").string();
  const BenchOption known[] = {
      {.key = "--no-search", .set = [&options](const std::string&) { options.search = false; }, .takes_value = false},
      {.key = "--dir", .set = SetFolder(options.dir)},
      {.key = "--rounds", .set = SetCount(options.rounds)},
      {.key = "--search-rounds", .set = SetCount(options.search_rounds)},
      {.key = "--add-articles", .set = SetCount(options.add_articles)},
      {.key = "--articles", .set = SetCount(options.search_articles)},
  };
  if (!ReadOptions(argc, argv, known)) return 2;
  return RunAll(options);
}
