// make bench (after the whole processes): index finishing and the records of
// a log, timed in this process, for tables far larger than orben's own.
//
//   finish       FinishIndex on a table as a KT parser leaves it: threads on
//                20 boards, a third of the messages answering one a few
//                numbers back, one in fifty shown twice; 370 entries (orben's
//                table) and 10,000, 100,000 and 1,000,000;
//   records      a made-up KT log of 100,000 messages of about 1 KB read into
//                records (LogArticleReader::Next, the whole texts), against
//                the host run alone on the same log (the post count, the
//                parser and finishing, with no limit on the articles).
// Each time is the median of five runs. An argument "finish" or "records"
// runs that part alone.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_process.h"
#include "export/log_articles.h"
#include "index/article_index.h"
#include "index/finishing.h"
#include "parsers/host_kinds.h"

namespace {

template <typename Run>
double MedianSeconds(Run&& run) {
  std::vector<double> times;
  for (int k = 0; k < 5; ++k) {
    const double start = MonotonicSeconds();
    run();
    times.push_back(MonotonicSeconds() - start);
  }
  return Median(times);
}

// Message i of the made-up table and log: its board, number and the number
// it answers (its own for a thread's first message).
struct Message {
  int board;
  int number;
  int answers;
};
Message MessageAt(int i) {
  const int board = 1 + i % 20;
  const int number = 1000 + i / 20;
  const int answers = i % 3 == 0 && number > 1003 ? number - 1 - i % 7 % 3 : number;
  return {board, number, answers};
}

void FillTable(ArticleIndex& index, int entries) {
  index.Reset();
  index.MaxBoard = 20;
  index.ReadPointerCount = 1;
  for (int i = 1; i <= entries; ++i) {
    const Message m = MessageAt(i % 50 == 0 ? i - 7 : i);  // one in fifty shown again
    ArticleEntry& entry = index.Entry(i);
    entry.Board = static_cast<std::int16_t>(m.board);
    entry.Number = m.number;
    entry.ResTo = m.answers;
    entry.Date = "96/12/20 22:10:45";
    entry.LogLine = i;
  }
  index.ArticleCount = entries;
}

void TimeFinishing() {
  for (int entries : {370, 10000, 100000, 1000000}) {
    auto index = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
    double filling = MedianSeconds([&] { FillTable(*index, entries); });
    double total = MedianSeconds([&] {
      FillTable(*index, entries);
      FinishIndex(*index);
    });
    std::printf("finish   %8d entries  %9.3f ms\n", entries, (total - filling) * 1e3);
  }
}

std::string LogPath() {
  return (std::filesystem::temp_directory_path() / "orben_finishing_bench.log").string();
}

void WriteKtLog(const std::string& path, int messages) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const std::string body(70, 'a');
  for (int i = 1; i <= messages; ++i) {
    const Message m = MessageAt(i);
    std::fprintf(file, "Message  #%4d is from: USR%05d みずき\r\n", m.number % 10000, i % 90);
    std::fprintf(file, "Time: 96/12/20 22:10:45 Sec     %d: 雑談ボード\r\n", m.board);
    if (m.answers != m.number) {
      std::fprintf(file, "Subj: Re(%d) 今日の天気\r\n", m.answers % 10000);
    } else {
      std::fprintf(file, "Subj: 今日の天気\r\n");
    }
    for (int k = 0; k < 13; ++k) std::fprintf(file, "%s\r\n", body.c_str());
    std::fprintf(file, "\r\n");
  }
  std::fprintf(file, "MAIN COMMAND (?=Help) > Q\r\n");
  std::fclose(file);
}

void TimeRecords() {
  constexpr int kMessages = 100000;
  const std::string path = LogPath();
  WriteKtLog(path, kMessages);
  const HostKind& kind = *FindHostKind('K');
  long long articles = 0;
  const double host_run = MedianSeconds([&] {
    auto index = std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded);
    HostCode host_type = kind.code;
    ReadHostRun(path, kind.code, kind.read, host_type, *index);
  });
  const double records = MedianSeconds([&] {
    LogArticleReader reader(path, kind);
    LogArticle article;
    articles = 0;
    while (reader.Next(article)) ++articles;
  });
  std::printf("records  %8lld articles %9.3f ms  (the host run alone: %.3f ms, %.1f MiB log)\n",
              articles, records * 1e3, host_run * 1e3,
              static_cast<double>(std::filesystem::file_size(path)) / (1 << 20));
  std::filesystem::remove(path);
}

}  // namespace

// "finish" or "records" runs that part alone (to profile it by hand).
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  if (only != "records") TimeFinishing();
  if (only != "finish") TimeRecords();
  return 0;
}
