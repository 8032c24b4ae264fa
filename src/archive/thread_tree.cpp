#include "archive/thread_tree.h"

#include <algorithm>
#include <optional>
#include <set>

#include "archive/archive_db.h"
#include "archive/printer.h"
#include "archive/stored_article.h"

namespace {

// A tree deeper than this is printed no deeper (a loop of bad marks).
constexpr std::size_t kDeepest = 10000;

// The responses whose parent is missing and whose log names `root` as their root.
std::vector<std::int64_t> StrandedUnder(ArchiveDb& db, const StoredArticle& root) {
  static constexpr std::string_view sql =
      "SELECT id FROM article WHERE root_message_id = ?1 AND parent IS NULL AND id <> ?2 ORDER BY id";
  SqliteStatement& statement = db.Statement(sql).Bind(1, root.message_id).Bind(2, root.id);
  std::vector<std::int64_t> ids;
  while (statement.Step()) ids.push_back(statement.Int(0));
  statement.Reset();
  return ids;
}

// One step of the walk: an article, how deep it stands, and for each level
// above it whether more articles follow there (the "│" of the tree).
struct Place {
  std::int64_t id;
  std::vector<bool> more_after;
};

}  // namespace

std::string ShownDate(const StoredArticle& article) {
  if (article.iso_date.size() < 16) return article.date.empty() ? "-" : article.date;
  std::string date = article.iso_date.substr(0, 16);
  date[10] = ' ';
  return date;
}

std::string ArticleLine(const StoredArticle& article) {
  return std::to_string(article.id) + "  " + ShownDate(article) + "  " + OneLine(article.handle) +
         "  " + OneLine(article.title);
}

std::vector<std::int64_t> ArticlesUnder(ArchiveDb& db, const StoredArticle& article) {
  std::vector<std::int64_t> ids = ResponsesTo(db, article.id);
  if (article.parent == 0) {
    const std::vector<std::int64_t> stranded = StrandedUnder(db, article);
    ids.insert(ids.end(), stranded.begin(), stranded.end());
    std::sort(ids.begin(), ids.end());
  }
  return ids;
}

void PrintThreadTree(ArchiveDb& db, Printer& out, std::int64_t root, std::int64_t marked) {
  std::vector<Place> stack{{.id = root, .more_after = {}}};
  std::set<std::int64_t> shown;
  while (!stack.empty()) {
    Place place = std::move(stack.back());
    stack.pop_back();
    if (!shown.insert(place.id).second) continue;
    const std::optional<StoredArticle> article = ReadArticle(db, place.id);
    if (!article) continue;
    out.Say(place.id == marked ? "* " : "  ");
    for (std::size_t level = 0; level < place.more_after.size(); ++level) {
      const bool last_level = level + 1 == place.more_after.size();
      if (last_level) {
        out.Say(place.more_after[level] ? "├ " : "└ ");
      } else {
        out.Say(place.more_after[level] ? "│ " : "  ");
      }
    }
    out.Show(ArticleLine(*article));
    out.Say("\n");
    if (place.more_after.size() >= kDeepest) continue;
    const std::vector<std::int64_t> under = ArticlesUnder(db, *article);
    // Pushed last first, so that the oldest response comes out next.
    for (std::size_t i = under.size(); i-- > 0;) {
      Place child{.id = under[i], .more_after = place.more_after};
      child.more_after.push_back(i + 1 < under.size());
      stack.push_back(std::move(child));
    }
  }
}
