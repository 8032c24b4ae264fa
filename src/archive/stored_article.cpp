/*
 * Reads rows of the article and board tables into StoredArticle values and follows the links
 * between articles. The reads by id and by Message-ID share one SELECT, whose column order
 * ReadArticleRow relies on. ThreadAbove climbs a thread by repeating those reads, and RootOf takes
 * the top of what it returns.
 */
#include "archive/stored_article.h"

#include <algorithm>

#include "archive/archive_db.h"
#include "archive/sqlite_connection.h"

namespace {

// A thread deeper than this is taken for a loop of bad marks.
constexpr int kDeepest = 10000;

// The tail is a WHERE clause with its bound parameters; the space it needs after the table list is
// added here.
std::string Sql(std::string_view tail) {
  return "SELECT " + std::string(kArticleColumns) + " FROM " + std::string(kArticleTables) + " " +
         std::string(tail);
}

// Takes the first row at most, and gives nullopt when there is none. The reset comes after the row
// is read, because the row is gone once the statement is reset.
std::optional<StoredArticle> ReadOne(SqliteStatement& statement) {
  std::optional<StoredArticle> article;
  if (statement.Step()) ReadArticleRow(statement, article.emplace());
  statement.Reset();
  return article;
}

}  // namespace

// Columns go by position, so a change in kArticleColumns must be matched here number for number.
void ReadArticleRow(const SqliteStatement& s, StoredArticle& a) {
  const auto text = [&](int column) { return std::string(s.Text(column)); };
  const auto number = [&](int column) { return static_cast<int>(s.Int(column)); };
  a.id = s.Int(0);
  a.site = text(1);
  a.kind = text(2);
  a.host = text(3);
  a.board = s.Int(4);
  a.board_number = number(5);
  a.board_id = text(6);
  a.board_title = text(7);
  a.board_key = text(8);
  a.number = number(9);
  a.note = number(10);
  a.shown_number = number(11);
  a.message_id = text(12);
  a.sender = text(13);
  a.handle = text(14);
  a.title = text(15);
  a.date = text(16);
  a.iso_date = text(17);
  a.parent = s.Int(18);
  a.parent_message_id = text(19);
  a.root_message_id = text(20);
  a.mail_to = text(21);
  a.mail_cc = text(22);
  a.size = s.Int(23);
  a.text = text(24);
}

std::optional<StoredArticle> ReadArticle(ArchiveDb& db, std::int64_t id) {
  // Built on the first call and kept, since the column list never changes.
  static const std::string sql = Sql("WHERE a.id = ?1");
  return ReadOne(db.Statement(sql).Bind(1, id));
}

std::optional<StoredArticle> ReadArticleByMessageId(ArchiveDb& db, std::string_view message_id) {
  static const std::string sql = Sql("WHERE a.message_id = ?1");
  return ReadOne(db.Statement(sql).Bind(1, message_id));
}

std::vector<std::int64_t> ResponsesTo(ArchiveDb& db, std::int64_t id) {
  static constexpr std::string_view sql = "SELECT id FROM article WHERE parent = ?1 ORDER BY id";
  SqliteStatement& statement = db.Statement(sql).Bind(1, id);
  std::vector<std::int64_t> ids;
  while (statement.Step()) ids.push_back(statement.Int(0));
  statement.Reset();
  return ids;
}

// Climbs from the article and collects upwards, then turns the list round: for 30 answering 20
// answering 10, it gathers 20, 10 and returns 10, 20.
std::vector<StoredArticle> ThreadAbove(ArchiveDb& db, const StoredArticle& article) {
  std::vector<StoredArticle> above;
  // Holds the starting article too, so a loop that leads back to it ends the climb.
  std::vector<std::int64_t> seen{article.id};
  while (static_cast<int>(above.size()) < kDeepest) {
    // Taken anew each round, since push_back may move the elements.
    const StoredArticle* at = above.empty() ? &article : &above.back();
    std::optional<StoredArticle> next;
    if (at->parent != 0) {
      // A parent id that finds no article ends the climb; the named root is tried only where no
      // parent is stored.
      next = ReadArticle(db, at->parent);
    } else if (!at->root_message_id.empty() && at->root_message_id != at->message_id) {
      next = ReadArticleByMessageId(db, at->root_message_id);
    }
    if (!next || std::find(seen.begin(), seen.end(), next->id) != seen.end()) break;
    seen.push_back(next->id);
    above.push_back(std::move(*next));
  }
  std::reverse(above.begin(), above.end());
  return above;
}

std::int64_t RootOf(ArchiveDb& db, const StoredArticle& article) {
  const std::vector<StoredArticle> above = ThreadAbove(db, article);
  return above.empty() ? article.id : above.front().id;
}

std::string NumberText(const StoredArticle& article) {
  if (article.note == 0) return std::to_string(article.shown_number);
  std::string place = std::to_string(article.shown_number);
  // The test also keeps the unsigned subtraction from wrapping: 42 in note 3 gives "3#0042", while
  // 12345 stays whole.
  if (place.size() < 4) place.insert(0, 4 - place.size(), '0');
  return std::to_string(article.note) + "#" + place;
}
