// An article as the archive holds it, and the reads that every command
// shares: one article by its id or its Message-ID, the article it answers
// and those that answer it, its thread's root and the chain of Message-IDs
// from the root down to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArchiveDb;
class SqliteStatement;

// Texts in UTF-8.
struct StoredArticle {
  std::int64_t id = 0;  // in date order: newer articles have larger ids
  std::string site;
  std::string kind;  // the host kind's letter ("K")
  std::string host;  // the final code of the log it came from ("KTC")
  std::int64_t board = 0;  // the board's row
  int board_number = 0;
  std::string board_id;
  std::string board_title;
  std::string board_key;
  int number = 0;  // as the index keeps it (note × 10000 + place where the host has notes)
  int note = 0;
  int shown_number = 0;
  std::string message_id;
  std::string sender;
  std::string handle;
  std::string title;
  std::string date;      // as written
  std::string iso_date;  // empty without a real date
  std::int64_t parent = 0;  // 0: none stored
  std::string parent_message_id;
  std::string root_message_id;
  std::string mail_to;
  std::string mail_cc;
  std::int64_t size = 0;  // the CP932 bytes of the text in the log
  std::string text;       // lines ended by line feeds
};

// The columns every read of articles selects, in the order ReadArticleRow
// takes them ("a" is the article, "b" its board).
inline constexpr std::string_view kArticleColumns =
    "a.id, b.site, b.kind, a.host, a.board, b.number, b.board_id, b.title, b.key, a.number, "
    "a.note, a.shown_number, a.message_id, a.sender, a.handle, a.title, a.date, a.iso_date, "
    "a.parent, a.parent_message_id, a.root_message_id, a.mail_to, a.mail_cc, a.size, a.text";
// The tables they come from.
inline constexpr std::string_view kArticleTables = "article a JOIN board b ON b.id = a.board";
// The article of the row at hand of a statement that selects kArticleColumns first.
void ReadArticleRow(const SqliteStatement& statement, StoredArticle& article);

std::optional<StoredArticle> ReadArticle(ArchiveDb& db, std::int64_t id);
std::optional<StoredArticle> ReadArticleByMessageId(ArchiveDb& db, std::string_view message_id);
// The ids of the articles that answer `id`, oldest first.
std::vector<std::int64_t> ResponsesTo(ArchiveDb& db, std::int64_t id);

// The articles above `article` in its thread, from the root down to its
// parent: each one's parent, and at the top the root its log names, when the
// archive holds it. Empty for a root.
std::vector<StoredArticle> ThreadAbove(ArchiveDb& db, const StoredArticle& article);
// The id of the thread's root (the article itself for a root).
std::int64_t RootOf(ArchiveDb& db, const StoredArticle& article);

// "1231", or the note and the place for hosts with notes: "12#0005".
std::string NumberText(const StoredArticle& article);
