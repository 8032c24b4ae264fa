#include "parsers/iris_family.h"

#include "index/article_index.h"
#include "parsers/numbered_boards.h"
#include "platform/bytes.h"
#include "platform/number.h"

namespace {

constexpr std::size_t kBoardTitleAt = 10;

// The board title runs from position 10 to the byte before the first "(";
// a line without "(" has no title (the board stays unknown).
std::string_view BoardTitleOf(std::string_view line) {
  const std::size_t open = bytes::Pos(line, '(');
  if (open <= kBoardTitleAt) return {};
  return bytes::At(line, kBoardTitleAt, open - kBoardTitleAt);
}

// The board id stands between the first "(" and the first ")" of the line;
// without both, in that order, there is no id.
std::string_view BoardIdOf(std::string_view line) {
  const std::size_t open = bytes::Pos(line, '(');
  const std::size_t close = bytes::Pos(line, ')');
  if (open == 0 || close <= open) return {};
  return bytes::At(line, open + 1, close - open - 1);
}

}  // namespace

bool IsIrisBoardLine(std::string_view line) { return Holds(line, kIrisBoardLine); }

std::int32_t IrisResTo(std::string_view title, std::int32_t number) {
  if (!bytes::Begins(title, "Res>")) return number;
  // The number answered runs from position 6 to the byte before the first
  // blank; position 5 holds a mark such as "#".
  const std::size_t blank = bytes::Pos(title, ' ');
  if (blank <= 6) return 0;
  return Number16(bytes::At(title, 6, blank - 6));
}

void IrisFamilyParser::EnterBoardLine(std::string_view line) {
  current_board_ = OpenNumberedBoard(index_, BoardIdOf(line), BoardTitleOf(line));
}

void IrisFamilyParser::CompleteMessage() {
  if (Slot().Board == ArticleIndex::kNoBoard) {
    index_.ResetEntry(slot_);
    return;
  }
  ++slot_;
}
