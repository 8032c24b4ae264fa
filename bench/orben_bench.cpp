// make bench: whole orben processes against `wc -l` of the same log.
//
// For each host family (KTBBS, IRIS) and log size (1, 10, 100, 1024 MiB) it
// writes a made-up log into the bench folder, then runs in turn, paired
// runs alternating with `wc -l LOG`:
//   host run      orben LOG with the console script Enter, the host letter,
//                 "q" at the main screen and "q" at the menu;
//   last article  the same with "r" at the main screen and "q" in the reader:
//                 the log's last article is the one "r" shows first (it is
//                 the only mail, and mails come first in the table), so the
//                 display skips the whole log; its time is this run's less
//                 the host run's of the same round;
//   read(), Next(), Skip()
//                 this program reading the log through read() alone, through
//                 LineReader::Next() line by line (also with the SSE2
//                 scanner) and through one LineReader::Skip(): the floor that
//                 the scanner leaves.
//   export mbox, export json
//                 orben --export FORMAT --host LETTER LOG into /dev/null,
//                 each right after `iconv -f CP932 -t UTF-8 LOG` into
//                 /dev/null, which converts every byte the export converts.
// Each ratio is the median over the rounds of the run's time over the time
// of the `wc -l` (or iconv) run just before it. The peak memory is the
// largest resident size of the orben runs (wait4), which counts that of
// this program too. A log holds 360 articles whatever its size (the bodies
// grow), so that every article is in the index; each log is removed after
// its rounds.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_process.h"
#include "platform/line_reader.h"

namespace {

// ---- made-up logs --------------------------------------------------------

constexpr int kArticles = 360;  // the index holds 370
constexpr const char* kLastSubject = "ログの最後の記事";

const char* const kHandles[] = {"みずき", "ゆうき", "かおる", "ひかる", "あきら", "つばさ"};
const char* const kBoards[] = {"雑談ボード", "パソコン通信", "料理と旅行", "音楽の話題"};
const char* const kBoardIds[] = {"CHAT", "PC", "COOK", "MUSIC"};
const char* const kSubjects[] = {"今日の天気", "新しいモデムの話", "週末の予定", "おすすめの曲",
                                 "オフ会のお知らせ"};
const char* const kBody[] = {
    "こんばんは。今日は一日中雨が降っていて、外に出る気がしませんでした。",
    "ところで、先日の書き込みの件ですが、私も同じように感じていました。",
    "モデムを新しくしたら、通信速度がずいぶん速くなって驚いています。",
    "来週の土曜日に集まれる人がいたら、ぜひ声をかけてください。",
    "それでは、また次の書き込みでお会いしましょう。おやすみなさい。",
    "",
    "> 引用された前の書き込みの一行です。",
};

template <typename T, std::size_t N>
const T& Pick(const T (&items)[N], long i) {
  return items[static_cast<std::size_t>(i) % N];
}


class LogWriter {
 public:
  LogWriter(const std::string& path, long long size) : file_(std::fopen(path.c_str(), "wb")), size_(size) {}
  ~LogWriter() { std::fclose(file_); }
  bool ok() const { return file_ != nullptr; }
  void Line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    written_ += static_cast<long long>(text.size()) + 2;
  }
  // Body lines for article i until its share of the bytes still to write,
  // picked at random (always the same ones): with lines in a fixed turn
  // the processor would learn where the line ends fall.
  void Body(long i) {
    const long long share = (size_ - written_) / (kArticles + 1 - i);
    const long long until = written_ + std::max(share, 200LL);
    while (written_ < until) Line(Pick(kBody, static_cast<long>(Random() % 1000)));
    Line("");
  }

 private:
  std::uint64_t Random() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    return random_;
  }

  std::uint64_t random_ = 0x9E3779B97F4A7C15ULL;
  std::FILE* file_;
  long long size_;
  long long written_ = 0;
};

std::string KtDate(long i) {
  return "93/" + Two(1 + i / 30 % 12) + "/" + Two(1 + i % 28) + " " + Two(i / 7 % 24) + ":" +
         Two(i % 60) + ":" + Two(i * 7 % 60);
}

// KTBBS: a read-pointer line, the board list, public messages on four
// boards, the host's page prompt now and then, and one private message last
// (no "MAIN Command>" line: that would make it a KTCBBS log).
void WriteKtLog(LogWriter& log) {
  log.Line("ようこそ、ホビーネットへ。");
  log.Line("日付が 93/01/01 00:00:00 以降のメッセージを読みます。");
  for (int b = 0; b < 4; ++b) {
    std::string line = Padded("   " + std::to_string(b + 1), 6);
    log.Line(line + Padded(kBoardIds[b], 9) + Padded(kBoards[b], 33) + " 未読なし");
  }
  for (long i = 1; i < kArticles; ++i) {
    const int board = static_cast<int>(i % 4);
    const long number = 1000 + i;
    log.Line("Message  #" + std::to_string(number) + " is from: USR" + std::to_string(10000 + i % 90) +
             " " + Pick(kHandles, i));
    log.Line("Time: " + KtDate(i) + " Sec     " + std::to_string(board + 1) + ": " + kBoards[board]);
    std::string subject = Pick(kSubjects, i);
    if (i % 3 && i > 4) subject = "Re(" + std::to_string(number - 4) + ") " + subject;
    log.Line("Subj: " + subject);
    log.Body(i);
    if (i % 50 == 0) log.Line("[RET]:next  [S]:skip  [Q]:quit");
  }
  log.Line("Private Message from: USR10099 さいご to: USR00012 みずき");
  log.Line("Time: 93/12/28 23:59:59");
  log.Line(std::string("Subj: ") + kLastSubject);
  log.Line("これがログの最後の記事です。");
  log.Line("");
}

std::string IrisHeader(long i) {
  char text[96];
  std::snprintf(text, sizeof text, "[%ld/%ld] 93年%ld月%ld日(火) %ld時%02ld分%02ld秒", 1000 + i, 2000 + i,
                1 + i / 30 % 12, 1 + i % 28, i / 7 % 24, i % 60, i * 7 % 60);
  return text;
}

// IRIS(彩): a board line before every 40 messages, each message closed by the
// host's banner, and one mail, after the mail section line, last.
void WriteIrisLog(LogWriter& log) {
  log.Line("IRIS ホスト ゲスト用メニュー");
  for (long i = 1; i < kArticles; ++i) {
    if (i % 40 == 1) {
      const int b = static_cast<int>(i / 40 % 4);
      log.Line(std::string("検索中 > ") + kBoards[b] + "(" + kBoardIds[b] + ")");
    }
    log.Line("");
    log.Line(IrisHeader(i));
    log.Line("from USR" + std::to_string(10000 + i % 90) + " [" + Pick(kHandles, i) + "]");
    std::string subject = Pick(kSubjects, i);
    if (i % 3 && i > 4) subject = "Res>#" + std::to_string(1000 + i - 4) + " " + subject;
    log.Line("Title:" + subject);
    log.Body(i);
    log.Line("---< メッセージ終了 >---");
  }
  log.Line(">>> 電子メール");
  log.Line("");
  log.Line("[0001/0001] 93年12月28日(火) 23時59分59秒");
  log.Line("from USR10099 [さいご]");
  log.Line(std::string("Title:") + kLastSubject);
  log.Line("これがログの最後の記事です。");
  log.Line("---< メッセージ終了 >---");
}

struct Family {
  const char* name;
  const char* letter;
  void (*write)(LogWriter&);
};

const Family kFamilies[] = {
    {"KTBBS", "k", WriteKtLog},
    {"IRIS", "i", WriteIrisLog},
};

// ---- processes -----------------------------------------------------------

bool FileHolds(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
  std::fclose(file);
  return bytes.find(text) != std::string::npos;
}

// ---- the floor: this program reading the log -----------------------------

int ReadOnly(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return 1;
  // The buffer starts a memory page, like the line reader's.
  constexpr std::size_t kPage = 4096;
  std::vector<char> storage(LineReader::kBufferSize + kPage);
  char* buffer = storage.data() + (kPage - reinterpret_cast<std::uintptr_t>(storage.data()) % kPage) % kPage;
  long long total = 0;
  for (ssize_t got; (got = ::read(fd, buffer, LineReader::kBufferSize)) > 0;) total += got;
  ::close(fd);
  return total < 0;
}

int ReadLines(const char* path, bool avx2) {
  LineReader log(path, LineReader::LineEnds::kLog, {.avx2 = avx2});
  std::size_t bytes = 0;
  while (!log.AtEnd()) bytes += log.Next().size();
  return bytes == 1;  // keeps the lines from being optimized away
}

int SkipLines(const char* path) {
  LineReader log(path, LineReader::LineEnds::kLog);
  log.Skip(INT64_MAX);
  return !log.AtEnd();
}

// ---- the measurements ----------------------------------------------------

struct Options {
  std::string orben;
  std::string self;
  std::string dir;
  int rounds = 15;
  std::vector<long long> sizes_mib = {1, 10, 100, 1024};
};

// What a run is measured against: `wc -l LOG` or `iconv -f CP932 -t UTF-8 LOG`.
enum class Base { kWc, kIconv };

// One measured kind of run in a round: what it runs, its script and where
// its output goes.
struct Measure {
  const char* name;
  std::vector<std::string> args;
  std::string script;  // a file in the folder, or "/dev/null"
  Base base = Base::kWc;
  std::string output;  // empty: the screen file
};

// The measures whose peak memory is shown, by their index.
enum PeakOf { kPeakHost, kPeakDisplay, kPeakMbox, kPeakJson, kPeaks };

struct Row {
  double wc_ms = 0;
  double iconv_ms = 0;
  std::vector<double> ratio;  // one per measure, the last article's derived
  long peak[kPeaks] = {};
  bool ok = true;
};

Row MeasureLog(const Options& options, const Family& family, const std::string& log) {
  const std::string host_script = options.dir + "/host.script";
  const std::string display_script = options.dir + "/display.script";
  WriteText(host_script, std::string("\n") + family.letter + "\nq\nq\n");
  WriteText(display_script, std::string("\n") + family.letter + "\nr\nq\nq\nq\n");
  const std::string screen = options.dir + "/screen.out";
  const std::vector<Measure> measures = {
      {"host run", {options.orben, log}, host_script, Base::kWc, ""},
      {"last article", {options.orben, log}, display_script, Base::kWc, ""},
      {"read()", {options.self, "--read", log}, "/dev/null", Base::kWc, ""},
      {"Next()", {options.self, "--next", log}, "/dev/null", Base::kWc, ""},
      {"Next() SSE2", {options.self, "--next-sse2", log}, "/dev/null", Base::kWc, ""},
      {"Skip()", {options.self, "--skip", log}, "/dev/null", Base::kWc, ""},
      {"export mbox", {options.orben, "--export", "mbox", "--host", family.letter, log}, "/dev/null",
       Base::kIconv, "/dev/null"},
      {"export json", {options.orben, "--export", "json", "--host", family.letter, log}, "/dev/null",
       Base::kIconv, "/dev/null"},
  };
  const std::vector<std::string> wc = {"/usr/bin/wc", "-l", log};
  const std::vector<std::string> iconv = {"/usr/bin/iconv", "-f", "CP932", "-t", "UTF-8", log};
  const PeakOf peak_of[] = {kPeakHost, kPeakDisplay, kPeaks, kPeaks, kPeaks, kPeaks, kPeakMbox, kPeakJson};

  Row row;
  std::vector<std::vector<double>> ratios(measures.size());
  std::vector<double> wc_times;
  std::vector<double> iconv_times;
  for (int round = 0; round < options.rounds; ++round) {
    double host_seconds = 0;
    for (std::size_t m = 0; m < measures.size(); ++m) {
      const Measure& measure = measures[m];
      const bool by_iconv = measure.base == Base::kIconv;
      const Ran base = RunProcess(by_iconv ? iconv : wc, options.dir, "/dev/null", "/dev/null");
      const Ran ran = RunProcess(measure.args, options.dir, measure.script,
                                 measure.output.empty() ? screen : measure.output);
      row.ok = row.ok && base.ok && ran.ok;
      (by_iconv ? iconv_times : wc_times).push_back(base.seconds);
      if (peak_of[m] != kPeaks) row.peak[peak_of[m]] = std::max(row.peak[peak_of[m]], ran.peak_kib);
      if (m == 0) host_seconds = ran.seconds;
      if (m == 1 && round == 0 && !FileHolds(screen, kLastSubject)) {
        std::fprintf(stderr, "%s: \"r\" did not show the last article\n", log.c_str());
        row.ok = false;
      }
      const double seconds = m == 1 ? ran.seconds - host_seconds : ran.seconds;
      ratios[m].push_back(seconds / base.seconds);
    }
  }
  std::filesystem::remove(screen);
  row.wc_ms = Median(wc_times) * 1e3;
  row.iconv_ms = Median(iconv_times) * 1e3;
  for (const std::vector<double>& r : ratios) row.ratio.push_back(Median(r));
  return row;
}

// A started program's peak memory counts the resident size of the program
// that started it, so this one counts the lines without reading ahead (the
// buffers of a read-ahead would stay with it) and says its own peak.
long long LineCount(const std::string& path) {
  LineReader log(path, LineReader::LineEnds::kCarriageReturn, {.read_ahead_from = UINT64_MAX});
  long long lines = 0;
  while (!log.AtEnd()) {
    log.Skip(1);
    ++lines;
  }
  return lines;
}

int RunAll(const Options& options) {
  std::filesystem::create_directories(options.dir);
  std::printf("Whole processes against `wc -l` of the same log; medians of %d paired runs.\n",
              options.rounds);
  std::printf("The line scanner of this machine: %s.\n\n",
              LineReader(LineReader::Bytes{}).ScannerName());
  std::printf("%-6s %9s %9s %9s | %8s %8s | %7s %7s %7s %7s | %10s %7s %7s | %s\n", "family", "log",
              "lines", "wc -l", "host run", "last art", "read()", "Next()", "SSE2", "Skip()", "iconv",
              "mbox", "json", "peak KiB: host / show / mbox / json");
  bool ok = true;
  for (const Family& family : kFamilies) {
    std::vector<long> peaks;
    for (long long mib : options.sizes_mib) {
      const std::string log = options.dir + "/" + family.name + "-" + std::to_string(mib) + "MiB.log";
      {
        LogWriter writer(log, mib << 20);
        if (!writer.ok()) {
          std::fprintf(stderr, "cannot write %s\n", log.c_str());
          return 1;
        }
        family.write(writer);
      }
      const Row row = MeasureLog(options, family, log);
      ok = ok && row.ok;
      std::printf("%-6s %5lld MiB %9lld %7.1f ms | %7.2fx %7.2fx | %6.2fx %6.2fx %6.2fx %6.2fx | "
                  "%7.1f ms %6.2fx %6.2fx | %ld / %ld / %ld / %ld%s\n",
                  family.name, mib, LineCount(log), row.wc_ms, row.ratio[0], row.ratio[1], row.ratio[2],
                  row.ratio[3], row.ratio[4], row.ratio[5], row.iconv_ms, row.ratio[6], row.ratio[7],
                  row.peak[kPeakHost], row.peak[kPeakDisplay], row.peak[kPeakMbox], row.peak[kPeakJson],
                  row.ok ? "" : "  (a run failed)");
      std::fflush(stdout);
      peaks.push_back(*std::max_element(std::begin(row.peak), std::end(row.peak)));
      std::filesystem::remove(log);
    }
    const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
    std::printf("%-6s peak memory from %lld MiB to %lld MiB: %ld KiB apart\n\n", family.name,
                options.sizes_mib.front(), options.sizes_mib.back(), *high - *low);
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  std::printf("The peak memory of a run is at least that of this program, %ld KiB.\n\n", self.ru_maxrss);
  for (const char* script : {"host.script", "display.script"}) {
    std::filesystem::remove(options.dir + "/" + script);
  }
  return ok ? 0 : 1;
}

}  // namespace

// orben_bench [--orben PATH] [--dir DIR] [--rounds N] [--sizes 1,10,...]
// (the defaults: the orben beside this program, DIR logs beside it, 15
// rounds, 1, 10, 100 and 1024 MiB); --read, --next, --next-sse2 and --skip
// LOG are the floor runs; --write KTBBS|IRIS MIB LOG writes one log of the
// benchmark, to profile a run by hand.
int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--write") {
    for (const Family& family : kFamilies) {
      if (family.name != std::string(argv[2])) continue;
      LogWriter writer(argv[4], std::atoll(argv[3]) << 20);
      if (!writer.ok()) return 1;
      family.write(writer);
      return 0;
    }
    return 2;
  }
  if (argc == 3) {
    const std::string mode = argv[1];
    if (mode == "--read") return ReadOnly(argv[2]);
    if (mode == "--next") return ReadLines(argv[2], true);
    if (mode == "--next-sse2") return ReadLines(argv[2], false);
    if (mode == "--skip") return SkipLines(argv[2]);
  }
  Options options;
  options.self = std::filesystem::canonical("/proc/self/exe").string();
  const std::filesystem::path here = std::filesystem::path(options.self).parent_path();
  options.orben = (here / "orben").string();
  options.dir = (here / "logs").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--orben") {
      options.orben = std::filesystem::absolute(value).string();
    } else if (key == "--dir") {
      options.dir = std::filesystem::absolute(value).string();
    } else if (key == "--rounds") {
      options.rounds = std::max(1, std::atoi(value.c_str()));
    } else if (key == "--sizes") {
      options.sizes_mib.clear();
      for (std::size_t at = 0; at < value.size();) {
        std::size_t comma = value.find(',', at);
        if (comma == std::string::npos) comma = value.size();
        options.sizes_mib.push_back(std::atoll(value.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return 2;
    }
  }
  return RunAll(options);
}
