// The composer's tables: for every host kind, the command lines a post begins
// with (new mail, new board post, mail reply, board response). Each row lists
// the host kinds it serves and its lines in order; a line is made of pieces,
// literal bytes or one of the named values of the post, run together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"
#include "platform/fixed_list.h"

enum class Piece : std::uint8_t {
  kText,          // literal bytes
  kAddress,       // the recipient typed or passed in (an id, or an address)
  kTitle,         // the title settled for this post
  kTitle32,       // its first 32 bytes (the base note of a BaseNote post)
  kArticleTitle,  // Title of the article answered
  kNumber,        // Number of the article answered
  kNumberDiv10000,  // its note or thread number
  kId,            // BoardId of the target board
  kIdBefore,      // the part of BoardId before its first "\" (empty without one)
  kNum,           // BoardNumber of the target board
  kNumMod100,     // BoardNumber mod 100 (a 絵理香Ｋ版 board within its level)
  kMailCommand,   // the MailCommand setting
};

struct LinePiece {
  Piece piece = Piece::kText;
  std::string_view text = {};
};

// The most pieces a line is made of and the most lines a row has (a
// BaseNote board post with its description block).
inline constexpr std::size_t kMaxLinePieces = 4;
inline constexpr std::size_t kMaxRowLines = 13;

using LineTemplate = FixedList<LinePiece, kMaxLinePieces>;

// How a board response settles its title.
enum class ResponseTitle : std::uint8_t {
  kNone,                // the host asks for no title
  kAskDefaultTitle,     // asked; an empty answer keeps the article's Title
  kAskAfterFirstBlank,  // asked; an empty answer keeps Title after its first blank
};

struct ComposeRow {
  HostSet hosts;
  bool is_default = false;  // the row of every host kind no other row names
  FixedList<LineTemplate, kMaxRowLines> lines;
  ResponseTitle title = ResponseTitle::kNone;
  std::string_view console_note = {};  // shown before the title of a new post is asked
};

// The values a line template is filled from.
struct LineValues {
  std::string_view address;
  std::string_view title;
  std::string_view article_title;
  std::int32_t number = 0;
  std::string_view id;
  std::int16_t num = 0;
  std::string_view mail_command;
};

// The rows of a new mail (board 0), a new board post (board >= 1), a mail
// reply (a response to the sender, board 0) and a board response.
std::span<const ComposeRow> NewMailRows();
std::span<const ComposeRow> NewBoardPostRows();
std::span<const ComposeRow> MailReplyRows();
std::span<const ComposeRow> BoardResponseRows();

// The marks the body of a post stands between (the head ends with the first,
// the footer begins with the second); a BaseNote description block too.
inline constexpr std::string_view kBodyOpenMark = "                                       ▽";
inline constexpr std::string_view kBodyCloseMark = "                                       △";

// Hosts whose moved posts name the board they came from by its BoardTitle
// (the others by its BoardId).
inline constexpr HostSet kMovedTitleFromBoardTitle = {HostCode::BIGM, HostCode::ERIK};

// One line of a template filled in.
std::string RenderLine(const LineTemplate& line, const LineValues& values);
