/*
 * Fills the index from one log, then finishes it once the reader is gone.
 */
#include "parsers/host_log.h"

HostRunResult ReadHostRun(const std::string& log_path, HostCode code, HostLogReader read,
                          HostCode& host_type, ArticleIndex& index) {
  index.Reset();
  host_type = code;
  HostRunResult run;
  {
    LineReader log(log_path, LineReader::LineEnds::kLog);
    run.posts = read(log, host_type, index);
    // Asked of the open descriptor, since the path may name another file by now.
    run.log = IdentifyFile(log.descriptor());
  }
  run.finish = FinishIndex(index);
  return run;
}
