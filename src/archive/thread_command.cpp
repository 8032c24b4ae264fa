// orben-archive thread: the whole thread of an article as a tree.
#include <optional>

#include "archive/article_argument.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/stored_article.h"
#include "archive/thread_tree.h"

namespace {

constexpr std::string_view kUsage = R"(使い方: orben-archive thread ID
  アーティクルのスレッド全体を、レスをレス元の下に並べた木として表示します
  (ID、日付、ハンドル、題名。* が指定したアーティクル)。
)";

constexpr KnownOption kOptions[] = {kDbOption};

int RunThread(ArchiveRun& run, const ParsedOptions& options) {
  // Checked before the archive is opened, so a wrong call gets the usage error whatever state the
  // database is in.
  if (options.operands().size() != 1 || !NamesAnArticle(options.operands()[0])) {
    return UsageError(run, ThreadCommand(), "ID を一つ指定して下さい。");
  }
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;
  const std::optional<StoredArticle> article = FindNamedArticle(*db, run.err, options.operands()[0]);
  if (!article) return 1;
  // The tree starts at the root, not at the named article, so that branches beside it are printed
  // too; the article's own id only places the asterisk.
  PrintThreadTree(*db, run.out, RootOf(*db, *article), article->id);
  return 0;
}

}  // namespace

const ArchiveCommand& ThreadCommand() {
  // Static, so that the reference returned stays valid after the call.
  static constexpr ArchiveCommand kCommand{.name = "thread",
                                           .summary = "スレッドを木の形で表示します",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunThread};
  return kCommand;
}
