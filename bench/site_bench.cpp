// make bench: orben-archive html, the archive as a web site, against `cp -r`
// of the site it writes.
//
//   first run   orben-archive html SITE (the whole process) on an archive
//               of 100,000 generated articles of about 1 KB (the logs of
//               orben_archive_bench --write), into a new folder, each right
//               before `cp -r SITE COPY`, which copies every page it wrote
//               to a new folder in the same file system. The ratio is the
//               median over the rounds of the run's time over the copy's
//               just after it.
//   next run    after adding a log of the next 100 articles of the same
//               boards (later numbers and dates, some answering articles
//               of the first log) to that archive, orben-archive html SITE
//               again: the median over the rounds of its time over the
//               first run's of the same round.
//   memory      the largest resident size of the first runs, beside that of
//               a first run on an archive of 10,000 articles: it stays the
//               same whatever the archive's size.
// Each round starts from a copy of the archive as its first log left it;
// the archives and sites are removed at the end.
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string archive;       // the orben-archive program
  std::string archive_bench;  // the generator of the logs
  std::string dir;
  int rounds = 3;
  long articles = 100000;
  long small_articles = 10000;
  long next_articles = 100;
};

// Splits a generated log after its first `first` articles: the board list
// it begins with, then the articles up to there, into `first_log`; the
// board list and the articles after them into `next_log`, as the next
// session's log of the same host holds them.
bool SplitLog(const std::string& log, long first, const std::string& first_log, const std::string& next_log) {
  std::ifstream in(log, std::ios::binary);
  std::ofstream head(first_log, std::ios::binary);
  std::ofstream tail(next_log, std::ios::binary);
  if (!in || !head || !tail) return false;
  long articles = 0;
  for (std::string line; std::getline(in, line);) {
    line += '\n';
    if (line.starts_with("Message  #")) ++articles;
    if (articles <= first) head << line;
    if (articles == 0 || articles > first) tail << line;
  }
  return articles > first && static_cast<bool>(head) && static_cast<bool>(tail);
}

// The pages written, kept and removed as the run's last line tells them
// ("site: ... 338 ... 167474 ... 0 ...").
std::string PageCounts(const std::string& output) {
  std::ifstream in(output, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  std::vector<std::string> numbers;
  std::string number;
  for (const char c : last.substr(std::min(last.size(), last.find(':') + 1))) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number += c;
    } else if (!number.empty()) {
      numbers.push_back(number), number.clear();
    }
  }
  if (numbers.size() < 3) return "?";
  return numbers[0] + " written, " + numbers[1] + " kept, " + numbers[2] + " removed";
}

struct SiteSize {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

SiteSize SizeOf(const std::string& dir) {
  SiteSize size;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++size.files;
    size.bytes += static_cast<std::int64_t>(entry.file_size());
  }
  return size;
}

class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)), dir_(options_.dir) {}

  int Run() {
    fs::create_directories(dir_);
    PrintMachine();
    const bool ok = MakeArchives() && MeasureRounds() && MeasureSmall();
    for (const char* name : {"all.log", "first.log", "next.log", "small.log", "run.out"}) fs::remove(dir_ + "/" + name);
    for (const char* name : {"base.sqlite", "small.sqlite", "work.sqlite"}) RemoveDatabase(name);
    for (const char* name : {"site", "copy", "small-site"}) fs::remove_all(dir_ + "/" + name);
    return ok ? 0 : 1;
  }

 private:
  Ran Archive(const std::vector<std::string>& args) {
    std::vector<std::string> all = {options_.archive};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(all, dir_, "/dev/null", dir_ + "/run.out");
  }

  void RemoveDatabase(const std::string& name) const { ::RemoveDatabase(dir_ + "/" + name); }

  bool Failed(const std::string& what) {
    std::fprintf(stderr, "%s failed (see %s/run.out)\n", what.c_str(), dir_.c_str());
    return false;
  }

  static void PrintMachine() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int allowed = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::ifstream load_file("/proc/loadavg");
    std::string one, five, fifteen;
    load_file >> one >> five >> fifteen;
    std::printf("orben-archive html against cp -r of the site it writes (%d CPUs allowed, load average %s %s %s)\n",
                allowed, one.c_str(), five.c_str(), fifteen.c_str());
  }

  bool MakeArchives() {
    const std::string total = std::to_string(options_.articles + options_.next_articles);
    if (!RunProcess({options_.archive_bench, "--write", total, "all.log"}, dir_, "/dev/null", dir_ + "/run.out").ok ||
        !SplitLog(dir_ + "/all.log", options_.articles, dir_ + "/first.log", dir_ + "/next.log")) {
      return Failed("writing the logs");
    }
    fs::remove(dir_ + "/all.log");
    RemoveDatabase("base.sqlite");
    if (!Archive({"--db", "base.sqlite", "add", "--host", "k", "first.log"}).ok) return Failed("adding first.log");
    fs::remove(dir_ + "/first.log");
    return true;
  }

  bool MeasureRounds() {
    std::vector<double> firsts, copies, nexts, copy_ratios, next_ratios;
    std::string next_pages;
    SiteSize size;
    for (int round = 0; round < options_.rounds; ++round) {
      RemoveDatabase("work.sqlite");
      fs::copy_file(dir_ + "/base.sqlite", dir_ + "/work.sqlite", fs::copy_options::overwrite_existing);
      fs::remove_all(dir_ + "/site");
      const Ran first = Archive({"--db", "work.sqlite", "html", "site"});
      if (!first.ok) return Failed("html");
      const Ran copy = RunProcess({"/bin/cp", "-r", "site", "copy"}, dir_, "/dev/null", "/dev/null");
      if (!copy.ok) return Failed("cp -r");
      size = SizeOf(dir_ + "/copy");
      fs::remove_all(dir_ + "/copy");
      if (!Archive({"--db", "work.sqlite", "add", "--host", "k", "next.log"}).ok) return Failed("adding next.log");
      const Ran next = Archive({"--db", "work.sqlite", "html", "site"});
      if (!next.ok) return Failed("the next html");
      next_pages = PageCounts(dir_ + "/run.out");
      firsts.push_back(first.seconds);
      copies.push_back(copy.seconds);
      nexts.push_back(next.seconds);
      copy_ratios.push_back(first.seconds / copy.seconds);
      next_ratios.push_back(next.seconds / first.seconds);
      peak_kib_ = std::max(peak_kib_, first.peak_kib);
      next_peak_kib_ = std::max(next_peak_kib_, next.peak_kib);
    }
    std::printf("medians of %d paired rounds; the site of %ld generated articles: %lld files, %.0f MiB\n",
                options_.rounds, options_.articles, static_cast<long long>(size.files),
                static_cast<double>(size.bytes) / 1048576.0);
    std::printf("  first run      %7.2f s   cp -r %7.2f s   ratio %5.2fx (at most 3x)      peak memory %5.1f MiB\n",
                Median(firsts), Median(copies), Median(copy_ratios), static_cast<double>(peak_kib_) / 1024.0);
    std::printf("  after a log of %ld articles: %.3f s, %.1f %% of the first run (at most 5 %%); %s; "
                "peak memory %.1f MiB\n",
                options_.next_articles, Median(nexts), 100 * Median(next_ratios), next_pages.c_str(),
                static_cast<double>(next_peak_kib_) / 1024.0);
    return true;
  }

  bool MeasureSmall() {
    const std::string count = std::to_string(options_.small_articles);
    RemoveDatabase("small.sqlite");
    fs::remove_all(dir_ + "/small-site");
    if (!RunProcess({options_.archive_bench, "--write", count, "small.log"}, dir_, "/dev/null", dir_ + "/run.out").ok) {
      return Failed("writing small.log");
    }
    if (!Archive({"--db", "small.sqlite", "add", "--host", "k", "small.log"}).ok) return Failed("adding small.log");
    const Ran first = Archive({"--db", "small.sqlite", "html", "small-site"});
    if (!first.ok) return Failed("html of the small archive");
    std::printf("  peak memory of a first run: %.1f MiB for %ld articles, %.1f MiB for %ld\n",
                static_cast<double>(first.peak_kib) / 1024.0, options_.small_articles,
                static_cast<double>(peak_kib_) / 1024.0, options_.articles);
    return true;
  }

  const Options options_;
  const std::string dir_;
  long peak_kib_ = 0;
  long next_peak_kib_ = 0;
};

}  // namespace

// site_bench [--dir DIR] [--rounds N] [--articles N] [--small-articles N]
// [--next-articles N]
int main(int argc, char** argv) {
  Options options;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  options.archive = (here / "orben-archive").string();
  options.archive_bench = (here / "orben_archive_bench").string();
  options.dir = (here / "site").string();
  const BenchOption known[] = {
      {.key = "--dir", .set = SetFolder(options.dir)},
      {.key = "--rounds", .set = SetCount(options.rounds)},
      {.key = "--articles", .set = SetCount(options.articles)},
      {.key = "--small-articles", .set = SetCount(options.small_articles)},
      {.key = "--next-articles", .set = SetCount(options.next_articles)},
  };
  if (!ReadOptions(argc, argv, known)) return 2;
  return Bench(options).Run();
}
