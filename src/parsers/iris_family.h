// What the IRIS(彩) and 彩姫 parsers share: both hosts show no board numbers,
// so the parser numbers the boards itself in the order the log enters them
// and puts each message on the board entered last; both mark a response by a
// title that begins "Res>"; and an article begins one line above its header.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"

class ArticleIndex;

// A board line: "検索中 >", one byte, the board title from position 10, then
// the board id in "(" ")". Both families' filters hold its row.
inline constexpr FilterRow kIrisBoardLine{1, "検索中 >"};
bool IsIrisBoardLine(std::string_view line);

// The Number a message answers: for a title "Res>" + one byte + number + a
// blank, that number (0 when it is missing); otherwise the message's own
// Number.
std::int32_t IrisResTo(std::string_view title, std::int32_t number);

// The skeleton of both parsers: the current board, the board lines that
// change it, and the completion of a message.
class IrisFamilyParser : public ArticleSlots {
 protected:
  using ArticleSlots::ArticleSlots;

  // Enters the board that a board line names and makes it the current
  // board. A board whose id was entered before in this log is the same board
  // again (its earlier number comes back and MaxBoard stays). A further board
  // gets MaxBoard + 1; past board 99 there is no slot left and the current
  // board becomes ArticleIndex::kNoBoard: messages read there are not indexed.
  void EnterBoardLine(std::string_view line);
  // The message in the slot is complete and the next slot is filled; a
  // message on a board past 99 has no board slot to go to, so its slot is
  // cleared and given to the next message instead.
  void CompleteMessage();
  // The article begins one line above its header.
  static std::int32_t LineAbove(std::int64_t header_line) {
    return static_cast<std::int32_t>(header_line - 1);
  }

  std::int16_t current_board_ = 0;
};
