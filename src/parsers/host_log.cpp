#include "parsers/host_log.h"

HostRunCounts ReadHostRun(const std::string& log_path, HostCode code, HostLogReader read,
                          HostCode& host_type, ArticleIndex& index) {
  index.Reset();
  host_type = code;
  HostRunCounts counts;
  {
    LineReader log(log_path, LineReader::LineEnds::kLog);
    counts.posts = read(log, host_type, index);
  }
  counts.finish = FinishIndex(index);
  return counts;
}
