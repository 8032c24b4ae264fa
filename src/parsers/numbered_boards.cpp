#include "parsers/numbered_boards.h"

#include "index/article_index.h"
#include "platform/short_text.h"

namespace {

// A board line that folds back was numbered MaxBoard + 1 and then taken back:
// that entry is left cleared (BoardNumber 0, no id, no title) until a later
// board line opens it.
void ClearUnopenedBoard(ArticleIndex& index) {
  const int next = index.MaxBoard + 1;
  if (next >= 1 && ArticleIndex::IsBoardNumber(next)) index.Board(next) = BoardEntry{};
}

}  // namespace

std::int16_t OpenNumberedBoard(ArticleIndex& index, std::string_view board_id,
                               std::string_view board_title,
                               std::optional<std::int16_t> board_number) {
  // Compared as stored: the BoardId the composer sends is the cut one.
  const ShortText<17> id = board_id;
  for (int b = 1; b <= index.MaxBoard && ArticleIndex::IsBoardNumber(b); ++b) {
    if (index.Board(b).BoardId == id) {
      ClearUnopenedBoard(index);
      return static_cast<std::int16_t>(b);
    }
  }
  const int b = index.MaxBoard + 1;
  if (b < 1 || !ArticleIndex::IsBoardNumber(b)) return ArticleIndex::kNoBoard;
  BoardEntry& board = index.Board(b);
  board.BoardNumber = board_number.value_or(static_cast<std::int16_t>(b));
  board.BoardId = id;
  board.BoardTitle = board_title;
  index.MaxBoard = static_cast<std::int16_t>(b);
  return static_cast<std::int16_t>(b);
}
