/*
 * Tries every host kind on the log with its own reader, keeping those that count an article.
 */
#include "archive/log_kind.h"

#include "export/log_articles.h"

std::vector<const HostKind*> KindsThatRead(const std::string& path) {
  std::vector<const HostKind*> kinds;
  for (const HostKind& kind : HostKinds()) {
    LogArticleReader reader(path, kind);
    if (reader.counts().articles > 0) kinds.push_back(&kind);
  }
  return kinds;
}
