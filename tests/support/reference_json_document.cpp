#include "support/reference_json_document.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json BoardJson(const ExportBoard& board) {
  return Json{{"number", board.number}, {"id", board.id}, {"title", board.title}};
}

Json ArticleJson(const ReferenceArticle& reference) {
  const ExportArticle& article = reference.article;
  const ArticleEntry& entry = *article.entry;
  return Json{{"slot", article.slot},
              {"board", entry.Board},
              {"number", entry.Number},
              {"root", entry.ResTo},
              {"res_count", entry.ResCount},
              {"unread", entry.Unread},
              {"sender", article.sender},
              {"handle", article.handle},
              {"title", article.title},
              {"date", article.date},
              {"iso_date", article.when ? Json(IsoDate(*article.when)) : Json(nullptr)},
              {"text", reference.text}};
}

}  // namespace

std::string ReferenceJsonDocument(const ExportLog& log, const std::vector<ExportBoard>& boards,
                                  const std::vector<ReferenceArticle>& articles) {
  Json document = {{"host", CodeText(log.host_type)}, {"log", log.log_name}};
  Json& board_list = document["boards"] = Json::array();
  for (const ExportBoard& board : boards) board_list.push_back(BoardJson(board));
  Json& article_list = document["articles"] = Json::array();
  for (const ReferenceArticle& article : articles) article_list.push_back(ArticleJson(article));
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
