// Boards of hosts that give them no number of their own (IRIS(彩), 彩姫,
// KTXmmm/mmmUP, BigModel and 絵理香Ｋ版): the parser numbers them 1, 2, 3,
// ... in the order of the log's board lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class ArticleIndex;

// The board a board line of the log stands for. A BoardId met before in the
// same log folds back into that earlier board (a session often returns to a
// board it read before, and the host has only one such board), leaving the
// entry MaxBoard + 1 cleared (BoardNumber 0) and MaxBoard as it was; a new BoardId
// opens board MaxBoard + 1 with this id and title and raises MaxBoard. Its
// BoardNumber is `board_number` when the host gives one for the composer,
// else its own slot. When the BoardTable has no slot left (99 boards opened)
// the result is ArticleIndex::kNoBoard and nothing is written: the parser
// then keeps no message of that board, since filing it under another board's
// id would send its answers to the wrong board.
std::int16_t OpenNumberedBoard(ArticleIndex& index, std::string_view board_id,
                               std::string_view board_title,
                               std::optional<std::int16_t> board_number = std::nullopt);
