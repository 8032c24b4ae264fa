// The benchmark of the host run and the article display on large logs.
//
// For each host kind and log size it writes a made-up log, then measures in a
// fresh process (so that each size has its own peak memory):
//   - the baseline: counting the CR-ended lines of the file with memchr over a
//     large buffer, which is about what the machine can do with these bytes;
//   - the host run: the post-count pre-pass, the parser and index finishing;
//   - ExtractArticle of the article that stands last in the log.
// Each measure is printed as a ratio to the baseline, with the peak resident
// memory of the process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/host_menu.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/line_reader.h"
#include "platform/process.h"
#include "reader/article_display.h"
#include "session/session.h"

extern char** environ;

namespace {

// ---- made-up logs --------------------------------------------------------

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
};

template <typename T, std::size_t N>
const T& Pick(const T (&items)[N], long i) {
  return items[static_cast<std::size_t>(i) % N];
}

class LogWriter {
 public:
  explicit LogWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
  ~LogWriter() { std::fclose(file_); }
  void Line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    written_ += text.size() + 2;
    ++lines_;
  }
  long long written() const { return written_; }
  long lines() const { return lines_; }
  // Marks the next line as the first line of an article.
  void ArticleStartsHere() { last_article_line_ = lines_ + 1; }
  long last_article_line() const { return last_article_line_; }

 private:
  std::FILE* file_;
  long long written_ = 0;
  long lines_ = 0;
  long last_article_line_ = 0;
};

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void Body(LogWriter& log, long i) {
  for (int k = 0; k < 4 + i % 5; ++k) log.Line(Pick(kBody, i + k));
  log.Line("");
}

// A board-list line: number in 4 columns, id in 9, title in 33, state at 50.
std::string BoardListLine(int b) {
  std::string line = Padded(std::string(3, ' ') + std::to_string(b + 1), 6);
  line += Padded(kBoardIds[b], 9) + Padded(kBoards[b], 33) + " " + "未読なし";
  return line;
}

std::string KtDate(long i) {
  return "93/" + Two(1 + i / 2000 % 12) + "/" + Two(1 + i / 60 % 28) + " " + Two(i / 7 % 24) + ":" +
         Two(i % 60) + ":" + Two(i * 7 % 60);
}

long WriteKtLog(const std::string& path, long long size) {
  LogWriter log(path);
  log.Line("ようこそ、ホビーネットへ。");
  log.Line("日付が 93/05/30 22:10:00 以降のメッセージを読みます。");
  for (int b = 0; b < 4; ++b) {
    log.Line(BoardListLine(b));
  }
  for (long i = 1; log.written() < size; ++i) {
    int board = static_cast<int>(i % 4);
    long number = 1 + i % 9000;
    log.ArticleStartsHere();
    if (i % 23 == 0) {
      log.Line("Private Message from: USR" + std::to_string(10000 + i % 90) + " " +
               Pick(kHandles, i) + " to: USR00012 みずき");
      log.Line("Time: " + KtDate(i));
      log.Line(std::string("Subj: ") + Pick(kSubjects, i));
    } else {
      log.Line("Message  #" + std::to_string(1000 + number % 9000).substr(0, 4) +
               " is from: USR" + std::to_string(10000 + i % 90) + " " + Pick(kHandles, i));
      log.Line("Time: " + KtDate(i) + " Sec     " + std::to_string(board + 1) + ": " +
               Pick(kBoards, board));
      std::string subject = Pick(kSubjects, i);
      if (i % 3) subject = "Re(" + std::to_string(1000 + (number - 1) % 9000) + ") " + subject;
      log.Line("Subj: " + subject);
    }
    Body(log, i);
    if (i % 50 == 0) log.Line("[RET]:next  [S]:skip  [Q]:quit");
  }
  log.Line("MAIN Command> Q");
  return log.last_article_line();
}

long WriteIrisLog(const std::string& path, long long size) {
  LogWriter log(path);
  log.Line("IRIS ホスト ゲスト用メニュー");
  for (long i = 1; log.written() < size; ++i) {
    if (i % 40 == 1) {
      int b = static_cast<int>(i / 40 % 4);
      log.Line(std::string("検索中 > ") + kBoards[b] + "(" + kBoardIds[b] + ")");
    }
    log.ArticleStartsHere();  // the line before the header
    log.Line("");
    log.Line("[" + std::to_string(1000 + i % 9000) + "/" + std::to_string(2000 + i % 5000) +
             "] 93年" + std::to_string(1 + i / 2000 % 12) + "月" + std::to_string(1 + i / 60 % 28) +
             "日(火) " + std::to_string(i / 7 % 24) + "時" + Two(i % 60) + "分" + Two(i * 7 % 60) +
             "秒");
    log.Line("from USR" + std::to_string(10000 + i % 90) + " [" + Pick(kHandles, i) + "]");
    std::string subject = Pick(kSubjects, i);
    if (i % 3) subject = "Res>#" + std::to_string(1000 + (i - 1) % 9000) + " " + subject;
    log.Line("Title:" + subject);
    Body(log, i);
    log.Line("---< メッセージ終了 >---");
  }
  return log.last_article_line();
}

struct HostCase {
  const char* name;
  char letter;
  long (*write)(const std::string&, long long);  // returns the last article's line
};

const HostCase kHosts[] = {
    {"KTBBS", 'K', WriteKtLog},
    {"IRIS", 'I', WriteIrisLog},
};

// ---- measuring -----------------------------------------------------------

// <chrono> cannot be used here: its "µs" literal has no CP932 form.
double MonotonicSeconds() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& work, int repeats) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    double start = MonotonicSeconds();
    work();
    best = std::min(best, MonotonicSeconds() - start);
  }
  return best;
}

long long CountLinesWithMemchr(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  static std::vector<char> buffer(1 << 20);
  long long lines = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    const char* p = buffer.data();
    const char* end = p + got;
    while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(cr) + 1;
    }
  }
  ::close(fd);
  return lines;
}

class NullRunner : public ProgramRunner {
 public:
  ProgramEnd Run(const std::string&, std::string_view, std::string_view) override {
    return ProgramEnd::kNotStarted;
  }
};

long PeakResidentKiB() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One host kind and size, in its own process.
int Measure(const std::string& path, char letter, const char* host, const char* size_label,
            long last_article_line) {
  int repeats = std::filesystem::file_size(path) > (50 << 20) ? 3 : 7;
  long long lines = 0;
  double baseline = Seconds([&] { lines = CountLinesWithMemchr(path); }, repeats);

  MemoryConsole console;
  NullRunner runner;
  SystemClock clock;
  Environment env;
  auto session = std::make_unique<Session>(std::vector<std::string>{path}, console, runner, clock, env);
  std::string dir = std::filesystem::path(path).parent_path().string() + "/";
  session->files.LogPath = path;
  session->files.Temp000 = dir + "temp.000";
  session->files.Temp002 = dir + "temp.002";
  const HostKind* kind = FindHostKind(letter);
  if (!kind) return 1;
  double host_run = Seconds([&] {
    console.ClearOutput();
    BuildIndex(*session, *kind);
  }, repeats);

  // The index holds only the first 370 articles; the one that stands last in
  // the log is put into slot 1 by hand, so that showing it reads the log from
  // its first line to its end.
  ReaderState state;
  state.CurrentArticle = 1;
  session->index.Entry(1).LogLine = static_cast<std::int32_t>(last_article_line);
  LineReader log(path);
  double extract = Seconds([&] { ExtractArticle(*session, log, state); }, repeats);

  std::printf("%-6s %7s %10lld lines  baseline %8.2f ms  host run %6.2fx  last article %6.2fx  "
              "(%d articles, last at line %ld)  peak RSS %ld KiB\n",
              host, size_label, lines, baseline * 1e3, host_run / baseline, extract / baseline,
              session->index.ArticleCount, last_article_line, PeakResidentKiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--measure") {
    return Measure(argv[2], argv[3][0], argv[4], argv[5], std::atol(argv[6]));
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "orben-bench";
  std::filesystem::create_directories(dir);
  const struct {
    const char* label;
    long long bytes;
  } sizes[] = {{"1MiB", 1LL << 20}, {"10MiB", 10LL << 20}, {"100MiB", 100LL << 20}};
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const HostCase& host : kHosts) {
    for (const auto& size : sizes) {
      std::string path = (dir / (std::string(host.name) + "-" + size.label + ".log")).string();
      long last_line = host.write(path, size.bytes);
      std::string letter(1, host.letter);
      std::vector<std::string> args = {self, "--measure", path, letter, host.name, size.label,
                                       std::to_string(last_line)};
      std::vector<char*> argv_child;
      for (std::string& a : args) argv_child.push_back(a.data());
      argv_child.push_back(nullptr);
      pid_t pid = 0;
      std::fflush(stdout);
      if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv_child.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
      }
      std::filesystem::remove(path);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
