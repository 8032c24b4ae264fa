#include "parsers/host_log.h"

HostRunResult ReadHostRun(const std::string& log_path, HostCode code, HostLogReader read,
                          HostCode& host_type, ArticleIndex& index) {
  index.Reset();
  host_type = code;
  HostRunResult run;
  {
    LineReader log(log_path, LineReader::LineEnds::kLog);
    // The reading keeps a digest of all it reads; the file is looked at as
    // the reading begins, so that a change while it reads has a later
    // modification time, which makes the reader compare the bytes again.
    log.KeepDigest();
    run.log = IdentifyFile(log.descriptor());
    run.posts = read(log, host_type, index);
    NoteWhatWasRead(run.log, log.digest());
  }
  run.finish = FinishIndex(index);
  return run;
}
