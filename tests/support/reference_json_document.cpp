/*
 * Builds the whole export as one nlohmann-json value and dumps it at once. Texts pass through a
 * single CP932 to UTF-8 table, and ordered_json writes the keys in the order they are added, so
 * reordering them here changes the output.
 */
#include "support/reference_json_document.h"

#include <nlohmann/json.hpp>

#include "platform/cp932_utf8_table.h"

namespace {

using Json = nlohmann::ordered_json;

Json BoardJson(const LogBoard& board, Cp932Utf8Table& utf8) {
  return Json{{"number", board.number},
              {"key", utf8.Utf8(board.key)},
              {"id", utf8.Utf8(board.id)},
              {"title", utf8.Utf8(board.title)}};
}

// Splits at CR LF only; a lone CR or LF stays inside its line. A final CR LF adds no empty line:
// "a\r\nb" and "a\r\nb\r\n" both give two lines, and an empty text gives none.
std::vector<std::string> TextLines(const std::string& text, Cp932Utf8Table& utf8) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    lines.push_back(utf8.Utf8(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return lines;
}

// The last reference doubles as in_reply_to. That field and iso_date are null when there is no
// value, so their keys are always present.
Json ArticleJson(const ReferenceArticle& reference, Cp932Utf8Table& utf8) {
  const LogArticle& a = reference.article;
  return Json{{"slot", a.slot},
              {"host", std::string(CodeText(a.host_type))},
              {"site", utf8.Utf8(a.site)},
              {"board", a.board.number},
              {"number", a.number},
              {"note", a.note},
              {"shown_number", a.shown_number},
              {"parent", a.parent},
              {"root", a.root},
              {"res_count", a.res_count},
              {"unread", a.unread},
              {"sender", utf8.Utf8(a.sender)},
              {"handle", utf8.Utf8(a.handle)},
              {"title", utf8.Utf8(a.title)},
              {"date", utf8.Utf8(a.date)},
              {"iso_date", a.when ? Json(IsoDate(*a.when)) : Json(nullptr)},
              {"message_id", utf8.Utf8(a.message_id)},
              {"in_reply_to",
               reference.references.empty() ? Json(nullptr) : Json(reference.references.back())},
              {"references", reference.references},
              {"to", utf8.Utf8(a.mail.to)},
              {"cc", utf8.Utf8(a.mail.cc)},
              {"text", TextLines(a.text, utf8)}};
}

}  // namespace

std::string ReferenceJsonDocument(const JsonDocumentHead& head,
                                  const std::vector<ReferenceArticle>& articles) {
  Cp932Utf8Table utf8;
  Json document = {{"host", head.host}, {"site", head.site}};
  if (head.log) document["log"] = *head.log;
  // This reference must not be used once "articles" is added: ordered_json keeps its members in a
  // vector, which may move them as it grows.
  Json& board_list = document["boards"] = Json::array();
  for (const LogBoard& board : head.boards) board_list.push_back(BoardJson(board, utf8));
  Json& article_list = document["articles"] = Json::array();
  for (const ReferenceArticle& article : articles) article_list.push_back(ArticleJson(article, utf8));
  // Non-ASCII text is written as it is, and invalid UTF-8 is replaced, where the default handler
  // would throw.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
