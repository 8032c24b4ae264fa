// How each host kind names its boards and numbers its articles, as one table
// keyed by host code, and the Message-IDs built from that. An id must be the
// same for the same article in every log of a host and every run: a board is
// named by the host's own number where the host numbers its boards, and by
// its id where the parser numbers them in the order a log enters them; an
// article by the host's number, except where the log counts them itself (the
// KTBBS private mail), where its date and sender name it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"

struct LogArticle;

enum class BoardNamedBy {
  kNumber,  // the host numbers its boards ("Sec 2:", "0003:")
  kId,      // boards are numbered by the log's order: their id names them
};

struct ArticleNumbering {
  HostSet hosts;
  BoardNamedBy board = BoardNamedBy::kId;
  // Numbers are note × note_factor + place in the note; 0: plain numbers.
  std::int32_t note_factor = 0;
  // The numbers of the mail board are the log's own count of its mails.
  bool mail_counted_by_log = false;
  bool is_default = false;
};
std::span<const ArticleNumbering> NumberingRows();
const ArticleNumbering& NumberingOf(HostCode host_type);

// The key of a board (LogBoard::key): "0" for the mail board, else its number
// or its id (its title when it has no id) as the host kind names it.
std::string BoardKey(HostCode host_type, std::int16_t board, std::string_view board_id,
                     std::string_view board_title);

// Sets the note and the shown number of `article` from its number.
void SetShownNumber(LogArticle& article);

// The Message-ID of a record: the mail's own, when it has one; else built
// from the site, kind, board key and number (or, for mail the log counts,
// its date and sender; for Internet mail without one, its X-UIDL).
std::string RecordMessageId(const LogArticle& article, std::string_view uidl);
