// Stores the articles of one log in the archive, inside the transaction of
// that log: each article once (by its site, host kind, board and number
// with the same sender and date; Internet mail by its own Message-Id, KTBBS
// private mail by its date and sender), the
// log it was seen in for every article, the longer text where two copies
// differ, and the link from every response to the article it answers,
// made when the second of the two arrives, whichever log comes first.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/stored_text.h"
#include "export/log_articles.h"

class ArchiveDb;

// What one log gave the archive.
struct StoreCounts {
  std::int64_t articles = 0;  // records of the log
  std::int64_t added = 0;     // new articles
  std::int64_t already = 0;   // already in the archive (or twice in the log)
  std::int64_t longer = 0;    // of those, a longer copy that took the place of the text kept
  std::int64_t clashes = 0;   // new articles whose site, kind, board and number another one has
  std::int64_t text_bytes = 0;  // the CP932 bytes of the texts seen
};

class ArticleStore {
 public:
  // For the log of row `log` in table log, read as the host kind of
  // letter `kind`.
  ArticleStore(ArchiveDb& db, std::int64_t log, char kind);

  void Store(const LogArticle& record, std::span<const std::string> references);
  // Puts what the log added or changed into the full-text index, in the
  // order of the ids; called once, after the last Store.
  void Finish();
  const StoreCounts& counts() const { return counts_; }

 private:
  // An article of the archive that the record may be.
  struct Copy {
    std::int64_t id = 0;
    std::int64_t size = 0;
  };
  std::int64_t BoardRow(const LogArticle& record);
  std::optional<Copy> FindCopy(const LogArticle& record, std::int64_t board, bool& clash);
  bool IdTaken(std::int64_t id);
  std::int64_t FreeId(const LogArticle& record);
  std::string FreeMessageId(const std::string& message_id);
  // The article of that Message-ID, 0 when there is none.
  std::int64_t ArticleOfMessageId(const std::string& message_id);
  void Insert(const LogArticle& record, std::span<const std::string> references, std::int64_t board);
  // The record's text (`size` CP932 bytes) takes the place of the copy's
  // (in the index at Finish).
  void KeepLonger(const Copy& copy, std::size_t size);
  void NoteSeen(std::int64_t article);
  void IndexRow(std::string_view sql, std::int64_t id);

  ArchiveDb& db_;
  std::int64_t log_;
  std::string kind_;
  StoreCounts counts_;
  std::map<std::string, std::int64_t> boards_;  // board key to its row
  StoredTextMaker texts_;
  // The record's texts in UTF-8 and, where needed, their CP932 bytes.
  std::string sender_, handle_, title_, text_, date_, message_id_;
  std::string sender_bytes_, handle_bytes_, title_bytes_, text_bytes_;
  std::string site_, board_id_, board_title_, unused_;
};
