#include "parsers/numbered_boards.h"

#include "index/article_index.h"
#include "platform/short_text.h"

std::int16_t OpenNumberedBoard(ArticleIndex& index, std::string_view board_id,
                               std::string_view board_title) {
  // Compared as stored: the BoardId the composer sends is the cut one.
  const ShortText<17> id = board_id;
  for (int b = 1; b <= index.MaxBoard && ArticleIndex::IsBoardNumber(b); ++b) {
    if (index.Board(b).BoardId == id) return static_cast<std::int16_t>(b);
  }
  const int b = index.MaxBoard + 1;
  if (b < 1 || !ArticleIndex::IsBoardNumber(b)) return ArticleIndex::kNoBoard;
  BoardEntry& board = index.Board(b);
  board.BoardNumber = static_cast<std::int16_t>(b);
  board.BoardId = id;
  board.BoardTitle = board_title;
  index.MaxBoard = static_cast<std::int16_t>(b);
  return static_cast<std::int16_t>(b);
}
