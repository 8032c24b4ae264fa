#include "export/article_identity.h"

#include "export/log_articles.h"
#include "export/mail_address.h"
#include "parsers/host_kinds.h"

namespace {

using enum HostCode;

// KTBBS, KTCBBS and the BaseNote System number their boards; ネットクック
// does too, but a board whose title repeats an earlier board's is filed
// under that board, so its number depends on the log: its id names it. The
// BaseNote System, KTXmmm/mmmUP and 絵理香Ｋ版 number an article by its note.
// KTBBS numbers private mail by its place in the log, Internet mail is
// numbered by its place in the file.
constexpr ArticleNumbering kNumberingRows[] = {
    {.hosts = {KT, KTC}, .board = BoardNamedBy::kNumber, .mail_counted_by_log = true},
    {.hosts = {BNS}, .board = BoardNamedBy::kNumber, .note_factor = 10000},
    {.hosts = {mmKS, mmKN, mmUS, mmUN, ERIK}, .board = BoardNamedBy::kId, .note_factor = 10000},
    {.hosts = {MAIL}, .board = BoardNamedBy::kId, .mail_counted_by_log = true},
    {.hosts = {IRIS, HIME, BIGM, NC}, .board = BoardNamedBy::kId, .is_default = true},
};

// The date's digits: "96/12/21 08:15:00" is "961221081500".
std::string DateDigits(std::string_view date) {
  std::string digits;
  for (char c : date) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

}  // namespace

std::span<const ArticleNumbering> NumberingRows() { return kNumberingRows; }

const ArticleNumbering& NumberingOf(HostCode host_type) {
  return *FindHostRow(kNumberingRows, host_type);
}

std::string BoardKey(HostCode host_type, std::int16_t board, std::string_view board_id,
                     std::string_view board_title) {
  if (board == 0 || NumberingOf(host_type).board == BoardNamedBy::kNumber) {
    return std::to_string(board);
  }
  return std::string(board_id.empty() ? board_title : board_id);
}

void SetShownNumber(LogArticle& article) {
  const std::int32_t factor = NumberingOf(article.host_type).note_factor;
  article.note = factor == 0 ? 0 : article.number / factor;
  article.shown_number = factor == 0 ? article.number : article.number % factor;
}

std::string ArticleMessageId(std::string_view site, HostCode kind, std::string_view board_key,
                             std::int32_t number) {
  return "<" + std::to_string(number) + "." + AtomText(board_key) + "@" + HostDomain(kind, site) +
         ">";
}

std::string RecordMessageId(const LogArticle& article, std::string_view uidl) {
  if (!article.mail.message_id.empty()) return article.mail.message_id;
  const std::string domain = HostDomain(article.kind, article.site);
  if (!uidl.empty()) return "<uidl." + AtomText(uidl) + "@" + domain + ">";
  const bool counted = article.board.number == 0 && NumberingOf(article.host_type).mail_counted_by_log;
  if (!counted) return ArticleMessageId(article.site, article.kind, article.board.key, article.number);
  return "<m" + DateDigits(article.date) + "." + AtomText(article.sender) + "." +
         AtomText(article.board.key) + "@" + domain + ">";
}
