/*
 * Tells an id from a Message-ID in a command-line word by its form alone, and looks the article up
 * by whichever it is.
 */
#include "archive/article_argument.h"

#include "archive/printer.h"

namespace {

bool IsId(const std::string& text) {
  // Eighteen digits at most keep the number within std::int64_t, so std::stoll cannot overflow.
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsMessageId(const std::string& text) {
  return text.size() > 2 && text.front() == '<' && text.back() == '>';
}

}  // namespace

bool NamesAnArticle(const std::string& text) { return IsId(text) || IsMessageId(text); }

std::optional<StoredArticle> FindNamedArticle(ArchiveDb& db, Printer& err, const std::string& text) {
  const std::optional<StoredArticle> article =
      IsId(text) ? ReadArticle(db, std::stoll(text)) : ReadArticleByMessageId(db, text);
  if (!article) SayProblem(err, text, " というアーティクルはありません。");
  return article;
}
