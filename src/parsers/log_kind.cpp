#include "parsers/log_kind.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "index/article_index.h"
#include "parsers/host_kinds.h"
#include "platform/line_reader.h"

namespace {

// The first lines of the log, `bytes` of them at least (all when the log is
// shorter), each ended by CR LF as a log's lines are; `whole` tells whether
// they are the whole log.
std::string FirstLines(const std::string& log_path, std::size_t bytes, bool& whole) {
  LineReader log(log_path, LineReader::LineEnds::kLog);
  std::string lines;
  while (!log.AtEnd() && lines.size() < bytes) {
    lines += log.Next(LineReader::kLineMax);
    lines += "\r\n";
  }
  whole = log.AtEnd();
  return lines;
}

// The articles a kind's parser finds in `log`; `capacity` bounds how many it
// keeps.
std::int32_t ArticlesFound(const HostKind& kind, LineReader& log, std::int32_t capacity) {
  auto index = std::make_unique<ArticleIndex>(capacity);
  HostCode host_type = kind.code;
  kind.read(log, host_type, *index);
  return index->ArticleCount;
}

// The kinds that find an article in the log that `open_log` opens anew for
// each kind, with how many they find (`capacity` at most).
template <typename OpenLog>
std::vector<KindReading> ReadingsOf(const OpenLog& open_log, std::int32_t capacity) {
  std::vector<KindReading> readings;
  for (const HostKind& kind : HostKinds()) {
    LineReader log = open_log();
    const std::int32_t found = ArticlesFound(kind, log, capacity);
    if (found > 0) readings.push_back({.kind = &kind, .articles = found});
  }
  return readings;
}

// The kind that finds the most articles, alone, reads the log. Kinds level
// with it are the candidates: the kinds of one family (which read every log
// alike), or families that find as many articles as each other.
LogKind Decide(std::vector<KindReading> readings) {
  std::stable_sort(readings.begin(), readings.end(),
                   [](const KindReading& a, const KindReading& b) { return a.articles > b.articles; });
  LogKind found{.readings = readings, .kind = nullptr, .candidates = {}};
  if (readings.empty()) return found;
  for (const KindReading& reading : readings) {
    if (reading.articles == readings.front().articles) found.candidates.push_back(reading.kind);
  }
  if (found.candidates.size() == 1) {
    found.kind = found.candidates.front();
    found.candidates.clear();
  }
  return found;
}

// Every kind reads the whole log until its first article.
std::vector<KindReading> ReadingsOfWholeLog(const std::string& log_path) {
  return ReadingsOf([&] { return LineReader(log_path, LineReader::LineEnds::kLog); }, 1);
}

}  // namespace

LogKind FindLogKind(const std::string& log_path, std::size_t sniff_bytes) {
  bool whole = false;
  const std::string lines = FirstLines(log_path, sniff_bytes, whole);
  std::vector<KindReading> readings = ReadingsOf(
      [&] { return LineReader(LineReader::Bytes{lines}, LineReader::LineEnds::kLog); },
      ArticleIndex::kUnbounded);
  // Else the whole log, read by every kind until its first article.
  if (readings.empty() && !whole) readings = ReadingsOfWholeLog(log_path);
  return Decide(std::move(readings));
}

std::vector<const HostKind*> KindsFindingArticles(const std::string& log_path) {
  std::vector<const HostKind*> kinds;
  for (const KindReading& reading : ReadingsOfWholeLog(log_path)) kinds.push_back(reading.kind);
  return kinds;
}
