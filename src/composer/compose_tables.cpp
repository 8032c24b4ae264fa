/*
 * Holds, for each kind of post, the lines a host is sent ahead of the message, and turns them into
 * text. A row names its hosts and lists line templates, each a run of fixed texts and
 * placeholders. The composer picks one of four tables by new post or response and by mail or
 * board, finds the host's row, and renders its lines in order with the values of the post. Order
 * matters within a row, as the lines answer the host's prompts one after another.
 */
#include "composer/compose_tables.h"

#include "platform/bytes.h"
#include "platform/cp932.h"

namespace {

using enum HostCode;

// The piece is made from a view, so pass only text that lasts as long as the tables, such as a
// literal or a constant.
constexpr LinePiece Lit(std::string_view text) { return {Piece::kText, text}; }

// Placeholders carry no text of their own; PieceText fills them from LineValues when a line is
// rendered.
constexpr LinePiece kAddress{Piece::kAddress};
constexpr LinePiece kTitle{Piece::kTitle};
constexpr LinePiece kTitle32{Piece::kTitle32};
constexpr LinePiece kArticleTitle{Piece::kArticleTitle};
constexpr LinePiece kNumber{Piece::kNumber};
constexpr LinePiece kNumberDiv10000{Piece::kNumberDiv10000};
constexpr LinePiece kId{Piece::kId};
constexpr LinePiece kIdBefore{Piece::kIdBefore};
constexpr LinePiece kNum{Piece::kNum};
constexpr LinePiece kNumMod100{Piece::kNumMod100};
constexpr LinePiece kMailCommand{Piece::kMailCommand};

// Has no pieces, so it renders as an empty string and the composer writes a blank line, which
// counts as a line of input like the others.
constexpr LineTemplate kEmptyLine{};

// The BaseNote host cuts the title of a base note to 32 bytes; its new post
// first creates the base note with a description block the user fills in.
constexpr std::string_view kBaseNoteTitleNote = "ベースノートのタイトルは３２文字で切られます。";
// Stands between the open and close body marks in the BNS row for a new board post, ahead of the
// lines for the post itself.
constexpr std::string_view kBaseNotePlaceholder = "（ベースノートの簡単な内容を書いて下さい。）";

// New post, board 0 (mail). "KTC" has no row: mail is refused there before
// the composer is called.
constexpr ComposeRow kNewMailRows[] = {
    {.hosts = {KT, BNS},
     .lines = {{Lit("em")}, {kAddress}, {Lit("0")}, {kTitle}, {Lit("y")}}},
    {.hosts = {IRIS, HIME}, .lines = {{kMailCommand}, {kAddress}, {kTitle}}},
    {.hosts = {mmKS, mmKN}, .lines = {kEmptyLine, {Lit("*M")}, {kAddress}, {kTitle}}},
    {.hosts = {mmUS, mmUN}, .lines = {{Lit("@@"), kAddress, Lit(" M")}, {kTitle}}},
    {.hosts = {BIGM},
     .lines = {{Lit("M")}, {Lit("W")}, {kAddress}, {Lit("Y")}, {Lit("N")}, {kTitle}}},
    {.hosts = {ERIK}, .lines = {{Lit(" MW "), kAddress}, {Lit(" "), kTitle}, kEmptyLine}},
    {.hosts = {NC},
     .lines = {{Lit("MW")}, {kAddress}, kEmptyLine, kEmptyLine, {kTitle}, kEmptyLine}},
    {.hosts = {MAIL},
     .lines = {{Lit("To: "), kAddress},
               {Lit("Subject: "), kTitle},
               {Lit("Cc: ")},
               {Lit("Bcc: ")},
               kEmptyLine}},
};

// New post on a board (board >= 1).
constexpr ComposeRow kNewBoardPostRows[] = {
    {.hosts = {ERIK},
     .lines = {{Lit(" BJ \\"), kIdBefore}, {Lit(" BW "), kNumMod100}, {Lit(" "), kTitle}, kEmptyLine}},
    {.hosts = {BIGM}, .lines = {{kId}, {Lit("W")}, {kTitle}}},
    {.hosts = {mmKS, mmKN}, .lines = {kEmptyLine, {Lit("*W")}, {kId}, {kTitle}}},
    {.hosts = {mmUS, mmUN}, .lines = {{Lit("@@"), kId, Lit(" W")}, {kTitle}}},
    {.hosts = {IRIS, HIME}, .lines = {{kId}, {Lit("w")}, {kTitle}}},
    {.hosts = {NC}, .lines = {{Lit("\\"), kNum}, {Lit("W"), kTitle}, kEmptyLine}},
    {.hosts = {KTC}, .lines = {{Lit("e")}, {kNum}, {kTitle}, {Lit("y")}}},
    {.hosts = {BNS},
     .lines = {{Lit("/ec")},
               {kNum},
               {kTitle32},
               {Lit("y")},
               {Lit("y")},
               {Lit(kBodyOpenMark)},
               {Lit(kBaseNotePlaceholder)},
               {Lit(kBodyCloseMark)},
               {Lit(".")},
               {Lit("s")},
               {Lit("y")},
               {kTitle},
               {Lit("y")}},
     .console_note = kBaseNoteTitleNote},
    {.hosts = {}, .is_default = true /* any other: KT */, .lines = {{Lit("ew")}, {kNum}, {kTitle}, {Lit("y")}}},
};

// Mail reply (a response to the sender, board 0). "KTC" has no row.
constexpr ComposeRow kMailReplyRows[] = {
    {.hosts = {KT, BNS},
     .lines = {{Lit("em")}, {kAddress}, {Lit("0")}, {Lit("Re:"), kArticleTitle}, {Lit("y")}}},
    {.hosts = {IRIS, HIME}, .lines = {{kMailCommand}, {kAddress}, {Lit("Re:"), kArticleTitle}}},
    {.hosts = {mmKS, mmKN},
     .lines = {kEmptyLine, {Lit("*M")}, {kAddress}, {Lit("Re:"), kArticleTitle}}},
    {.hosts = {mmUS, mmUN},
     .lines = {{Lit("@@"), kAddress, Lit(" M")}, {Lit("Re:"), kArticleTitle}}},
    {.hosts = {BIGM},
     .lines = {{Lit("M")}, {Lit("W")}, {kAddress}, {Lit("Y")}, {Lit("N")}, {Lit("Re:"), kArticleTitle}}},
    {.hosts = {NC},
     .lines = {{Lit("MW")}, {kAddress}, kEmptyLine, kEmptyLine, {Lit("Re:"), kArticleTitle}, kEmptyLine}},
    {.hosts = {MAIL},
     .lines = {{Lit("To: "), kAddress},
               {Lit("Subject: "), Lit("Re:"), kArticleTitle},
               {Lit("Cc: ")},
               {Lit("Bcc: ")},
               kEmptyLine}},
    {.hosts = {ERIK},
     .lines = {{Lit(" MW "), kAddress}, {Lit(" Re:"), kArticleTitle}, kEmptyLine}},
};

// Response on a board (board >= 1).
constexpr ComposeRow kBoardResponseRows[] = {
    {.hosts = {IRIS, HIME},
     .lines = {{kId}, {Lit("r "), kNumber}, {kTitle}},
     .title = ResponseTitle::kAskAfterFirstBlank},
    {.hosts = {NC},
     .lines = {{Lit("\\"), kNum}, {kNumber}, {Lit("P"), kTitle}, kEmptyLine},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {KTC},
     .lines = {{Lit("e")}, {kNum}, {Lit("Re:"), kNumber, Lit(")"), kTitle}, {Lit("y")}},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {BNS},
     .lines = {{Lit("/er")}, {kNum}, {kNumberDiv10000}, {kTitle}, {Lit("y")}},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {mmKS},
     .lines = {kEmptyLine, {Lit("*R")}, {kId}, {kNumberDiv10000}, {kTitle}},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {mmKN}, .lines = {kEmptyLine, {Lit("*R")}, {kId}, {kNumberDiv10000}}},
    {.hosts = {mmUS},
     .lines = {{Lit("@@"), kId, Lit(" "), kNumberDiv10000}, {kTitle}},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {mmUN}, .lines = {{Lit("@@"), kId, Lit(" "), kNumberDiv10000}}},
    {.hosts = {BIGM},
     .lines = {{kId}, {Lit("W")}, {Lit("Re:"), kNumber, Lit(")"), kTitle}},
     .title = ResponseTitle::kAskDefaultTitle},
    {.hosts = {ERIK},
     .lines = {{Lit(" BJ \\"), kIdBefore},
               {Lit(" BW "), kNumMod100, Lit(" "), kNumberDiv10000},
               {Lit("Y")},
               kEmptyLine}},
    {.hosts = {}, .is_default = true /* any other: KT */, .lines = {{Lit("er")}, {kNum}, {kNumber}, {Lit("y")}}},
};

// Turns one piece into text. Numbers are written in plain decimal without padding, and an empty
// value adds nothing to the line.
std::string PieceText(const LinePiece& piece, const LineValues& values) {
  switch (piece.piece) {
    case Piece::kText: return std::string(piece.text);
    case Piece::kAddress: return std::string(values.address);
    case Piece::kTitle: return std::string(values.title);
    // Counts bytes, not characters. The BNS row for a new board post sends this cut title for the
    // base note and later the full title for the post.
    case Piece::kTitle32: return std::string(bytes::First(values.title, 32));
    case Piece::kArticleTitle: return std::string(values.article_title);
    case Piece::kNumber: return std::to_string(values.number);
    // Leaves the note of a number kept as note × 10000 + place: 120005 gives "12", where kNumber
    // would write "120005".
    case Piece::kNumberDiv10000: return std::to_string(values.number / 10000);
    case Piece::kId: return std::string(values.id);
    // The id's part ahead of its backslash. The ERIK rows put a backslash of their own in front of
    // it.
    case Piece::kIdBefore: return std::string(bytes::BeforeOrEmpty(values.id, '\\'));
    case Piece::kNum: return std::to_string(values.num);
    // The last two digits of the board number, without a leading zero: 1234 gives "34", but 1205
    // gives "5".
    case Piece::kNumMod100: return std::to_string(values.num % 100);
    case Piece::kMailCommand: return std::string(values.mail_command);
  }
  // Reached only by a value that no case above names; such a piece adds nothing.
  return {};
}

}  // namespace

// The four spans view constant arrays that last for the whole program, so callers may keep
// pointers to rows. This table has no default row: for a host it doesn't list, the composer gets
// no row and writes no command lines.
std::span<const ComposeRow> NewMailRows() { return kNewMailRows; }
// Ends in a default row, so hosts not listed get the KT form: board 12 and title "Hi" give the
// lines "ew", "12", "Hi", "y".
std::span<const ComposeRow> NewBoardPostRows() { return kNewBoardPostRows; }
// These rows take the title of the article answered, with "Re:" before it, and not kTitle: the
// composer asks for no title in a mail reply and passes an empty one.
std::span<const ComposeRow> MailReplyRows() { return kMailReplyRows; }
// A row whose lines use kTitle must also set a title rule, or the composer asks for no title and
// the line goes out without one. The rows for mmKN, mmUN, ERIK and the default have neither.
std::span<const ComposeRow> BoardResponseRows() { return kBoardResponseRows; }

// Joins the pieces with nothing between them, so any blank must be in a fixed text. The KTC
// response line with number 57 and title "Hi" becomes "Re:57)Hi". No line end is added; that is
// left to the writer.
std::string RenderLine(const LineTemplate& line, const LineValues& values) {
  std::string out;
  for (const LinePiece& piece : line) out += PieceText(piece, values);
  return out;
}
