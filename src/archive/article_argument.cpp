#include "archive/article_argument.h"

#include "archive/archive_db.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"

namespace {

bool IsId(const std::string& text) {
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsMessageId(const std::string& text) {
  return text.size() > 2 && text.front() == '<' && text.back() == '>';
}

}  // namespace

bool NamesAnArticle(const std::string& text) { return IsId(text) || IsMessageId(text); }

std::optional<StoredArticle> FindNamedArticle(ArchiveDb& db, Printer& err, const std::string& text) {
  std::optional<StoredArticle> article;
  if (IsId(text)) {
    article = ReadArticle(db, std::stoll(text));
  } else {
    static constexpr std::string_view sql = "SELECT id FROM article WHERE message_id = ?1";
    SqliteStatement& statement = db.Statement(sql).Bind(1, text);
    const std::optional<std::int64_t> id =
        statement.Step() ? std::optional<std::int64_t>(statement.Int(0)) : std::nullopt;
    statement.Reset();
    if (id) article = ReadArticle(db, *id);
  }
  if (!article) SayProblem(err, text, " というアーティクルはありません。");
  return article;
}
