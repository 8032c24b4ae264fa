// What the IRIS(彩) and 彩姫 parsers share: both hosts show no board numbers,
// so the parser numbers the boards itself in the order the log enters them,
// and both mark a response by a title that begins "Res>".
#pragma once

#include <cstdint>
#include <string_view>

class ArticleIndex;

// A board line: "検索中 >", one byte, the board title from position 10, then
// the board id in "(" ")".
bool IsIrisBoardLine(std::string_view line);

// Enters the board that a board line names and returns its number. A board
// whose id was entered before in this log is the same board again (its
// earlier number comes back and MaxBoard stays). A further board gets
// MaxBoard + 1; past board 99 there is no slot left and the result is
// ArticleIndex::kNoBoard: messages read there are not indexed.
std::int16_t EnterIrisBoard(std::string_view line, ArticleIndex& index);

// The Number a message answers: for a title "Res>" + one byte + number + a
// blank, that number (0 when it is missing); otherwise the message's own
// Number.
std::int32_t IrisResTo(std::string_view title, std::int32_t number);
