// The document reads:
//
//   {"host": "KT", "log": "ktbbs.log",
//    "boards": [{"number": 2, "id": "CHAT", "title": "雑談ボード"}, ...],
//    "articles": [{"slot": 1, "board": 2, "number": 1231, "root": 1230,
//                  "res_count": 1, "unread": true, "sender": "USR00034",
//                  "handle": "ゆうき", "title": "Re(1230) 今日の天気",
//                  "date": "96/12/20 23:31:02",
//                  "iso_date": "1996-12-20T23:31:02+09:00",
//                  "text": ["Message  #1231 is from: USR00034 ゆうき", ...]}, ...]}
//
// "iso_date" is null for an article whose date is not a real date (the reset
// date of an article whose host wrote none).
#include "export/json_writer.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json BoardJson(const ExportBoard& board) {
  return Json{{"number", board.number}, {"id", board.id}, {"title", board.title}};
}

Json ArticleJson(const ExportArticle& article) {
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
              {"text", article.text}};
}

}  // namespace

std::string JsonDocument(const ExportLog& log, const std::vector<ExportBoard>& boards,
                         const std::vector<ExportArticle>& articles) {
  Json document = {{"host", CodeText(log.host_type)}, {"log", log.log_name}};
  Json& board_list = document["boards"] = Json::array();
  for (const ExportBoard& board : boards) board_list.push_back(BoardJson(board));
  Json& article_list = document["articles"] = Json::array();
  for (const ExportArticle& article : articles) article_list.push_back(ArticleJson(article));
  // Every text is UTF-8 from the converter; a log name given in another
  // encoding has its stray bytes replaced rather than failing the export.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
