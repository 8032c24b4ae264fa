// orben-archive show: one article as orben's article display shows it (its
// header lines and its text), then the article it answers, the articles
// that answer it and the logs it was seen in.
#include <optional>

#include "archive/article_argument.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_article.h"
#include "archive/thread_tree.h"

namespace {

constexpr std::string_view kUsage = R"(使い方: orben-archive show ID
  アーティクルをヘッダ行と本文のとおりに表示し、続けてレス元・レス・見付かったログを
  表示します。ID は search が表示する番号か Message-ID (<...>)。
)";

constexpr KnownOption kOptions[] = {kDbOption};

std::vector<std::string> LogsOf(ArchiveDb& db, std::int64_t id) {
  static constexpr std::string_view sql =
      "SELECT l.name FROM seen s JOIN log l ON l.id = s.log WHERE s.article = ?1 ORDER BY l.id";
  // The lowest log id comes first.
  SqliteStatement& statement = db.Statement(sql).Bind(1, id);
  std::vector<std::string> names;
  while (statement.Step()) names.emplace_back(statement.Text(0));
  statement.Reset();
  return names;
}

// Prints nothing, not even the label, when the archive holds no article with this id.
void ShowRelated(ArchiveDb& db, Printer& out, std::string_view label, std::int64_t id) {
  const std::optional<StoredArticle> related = ReadArticle(db, id);
  if (!related) return;
  out.Say(label);
  out.Show(ArticleLine(*related));
  out.Say("\n");
}

// The operand's form is checked before the archive is opened. An archive that does not open and an
// article that is not found both end with 1.
int RunShow(ArchiveRun& run, const ParsedOptions& options) {
  if (options.operands().size() != 1 || !NamesAnArticle(options.operands()[0])) {
    return UsageError(run, ShowCommand(), "ID を一つ指定して下さい。");
  }
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;
  const std::optional<StoredArticle> article = FindNamedArticle(*db, run.err, options.operands()[0]);
  if (!article) return 1;
  Printer& out = run.out;
  out.Show(article->text);
  // A text that does not end its last line gets a line end here, so that the rule below starts on
  // a line of its own. An empty text gets none.
  if (!article->text.empty() && article->text.back() != '\n') out.Say("\n");
  out.Say("────────────────────────────────────────\n");
  // A parent of 0 means that the article answers none.
  if (article->parent != 0) ShowRelated(*db, out, "レス元: ", article->parent);
  // ArticlesUnder gives ids; ShowRelated reads each article again for its line.
  for (std::int64_t response : ArticlesUnder(*db, *article)) ShowRelated(*db, out, "レス:   ", response);
  // The logs come last, one line each; an article with no row in `seen` has no such lines.
  for (const std::string& log : LogsOf(*db, article->id)) {
    out.Say("ログ:   ");
    out.Show(log);
    out.Say("\n");
  }
  return 0;
}

}  // namespace

// RunShow takes its own command from here for the usage error. The object is static, so the
// reference stays good after the call.
const ArchiveCommand& ShowCommand() {
  static constexpr ArchiveCommand kCommand{.name = "show",
                                           .summary = "アーティクルを一つ表示します",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunShow};
  return kCommand;
}
