// Every article of a log as one record each, for the export and the archive:
// the log is read once with the rules of one host kind (the post count, the
// parser with no limit on the number of articles, finishing), and the records
// are handed over one at a time in table order (threads together), each with
// its fields cleaned of the layout's padding and marks, its parent and root,
// its stable Message-ID and its text as the article display takes it from
// the log. Only the index is held; a text is read from the log when its
// record is handed over, so memory does not grow with the texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/log_date.h"
#include "parsers/host_code.h"

struct HostKind;

// The site a log comes from when none is named: it goes into every
// Message-ID and address, so that two BBSs of one host kind stay apart.
inline constexpr std::string_view kDefaultSite = "bbs";

// The ancestors an article's References name at most, besides its root: a
// long conversation would otherwise give every reply a header longer than
// its text.
inline constexpr std::size_t kReferencesKept = 20;

struct LogBoard {
  std::int16_t number = 0;  // the board of the index; 0 is mail
  std::string id;           // CP932, as the host writes it ("CHAT")
  std::string title;        // CP932, without the layout's padding
  // What names the board alike in every log of the host: its number where
  // the host numbers its boards ("2"), else its id ("CHAT", "12\05"), for
  // the mail board "0". Message-IDs are built from it.
  std::string key;
};

// The mail's own header fields (Internet mail only; empty elsewhere), from
// the header lines in the article's text, unfolded, CP932 as they stand.
struct MailFields {
  std::string message_id;  // "<...>", empty when the mail has no usable one
  std::string to;
  std::string cc;
  std::string in_reply_to;
  std::string references;
};

struct LogArticle {
  std::string site;                     // as given to the reader ("bbs")
  HostCode kind = HostCode::None;       // the host kind, as its menu sets it (KT, mmK...)
  HostCode host_type = HostCode::None;  // the final code of the log (KTC, mmKS...)
  std::int32_t slot = 0;                // 1 upwards, the table order
  LogBoard board;

  // The number as the index keeps it: note × 10000 + place on the
  // BaseNote System, KTXmmm/mmmUP and 絵理香Ｋ版.
  std::int32_t number = 0;
  // As the screen shows it: on those hosts the note (thread) and the place
  // in it (120005 is note 12, #0005); elsewhere note 0 and the number.
  std::int32_t note = 0;
  std::int32_t shown_number = 0;

  // CP932, without the layout's padding and marks.
  std::string sender;
  std::string handle;
  std::string title;
  std::string date;             // as written in the index (YY/MM/DD hh:mm:ss)
  std::optional<LogDate> when;  // nothing when it is not a real date

  // The number (on the same board) of the article this one answers, from the
  // host's own response mark ("Re(1231)" answers #1231), 0 when it answers
  // none; and the root of its thread, its own number for a root. A parent or
  // root need not be in this log.
  std::int32_t parent = 0;
  std::int32_t root = 0;

  // "<1230.2@kt.bbs.invalid>": the same for the same article in every log and
  // every run (site, kind, board and number); Internet mail keeps its own.
  std::string message_id;
  MailFields mail;

  // What the reader shows of it in this log.
  std::int16_t res_count = 0;
  bool unread = false;

  // CP932: the article's lines as the article display takes them from the
  // log, each ended by CR LF.
  std::string text;
};

// What one read of a log found.
struct LogArticleCounts {
  std::int32_t articles = 0;    // records handed over
  std::int32_t duplicates = 0;  // earlier copies of an article the log shows again
  std::int16_t posts = 0;       // the post count, as orben shows it
};

class LogArticleReader {
 public:
  // Reads the log once as `kind` into the index; a log that cannot be read
  // is a run-time error.
  LogArticleReader(const std::string& log_path, const HostKind& kind,
                   std::string_view site = kDefaultSite);
  ~LogArticleReader();
  LogArticleReader(const LogArticleReader&) = delete;
  LogArticleReader& operator=(const LogArticleReader&) = delete;

  HostCode host_type() const;  // the final code
  const LogArticleCounts& counts() const;
  // The boards worth listing: every board the log titles and every board an
  // article is on, by number.
  std::vector<LogBoard> Boards() const;

  // The next record in table order, its text read from the log; false after
  // the last. The record is overwritten (its strings keep their room).
  bool Next(LogArticle& article);
  // The same with only the first lines of the text in the record (those the
  // fields are taken from: two, or an Internet mail's header); the rest of
  // it, before the next record, through ReadRestOfText, one line at a time
  // (CP932, without its CR LF), so that no text is held whole.
  bool NextHead(LogArticle& article);
  void ReadRestOfText(const std::function<void(std::string_view line)>& take);
  // The Message-IDs of the article's thread from its root down to its
  // parent, as this log tells them (a parent not in the log ends the walk
  // up: it is then the first), empty for a root; of a long chain the root
  // and the kReferencesKept nearest.
  std::vector<std::string> References(const LogArticle& article) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads every article of the log as `kind` and hands each to `take`, with
// its References, in table order; returns the counts.
LogArticleCounts ReadLogArticles(
    const std::string& log_path, const HostKind& kind, std::string_view site,
    const std::function<void(const LogArticle& article, std::span<const std::string> references)>&
        take);

// The stable Message-ID of article `number` of the board named `board_key`
// (LogBoard::key) of host kind `kind` at `site`: "<1230.2@kt.bbs.invalid>".
// The parent and root of a record are named by it.
std::string ArticleMessageId(std::string_view site, HostCode kind, std::string_view board_key,
                             std::int32_t number);
