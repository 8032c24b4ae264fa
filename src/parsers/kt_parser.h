// The KT family (KTBBS and KTCBBS, HostType "KT" or "KTC"): its post count,
// its log parser and the quick filters ahead of their rules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "index/article_index.h"
#include "parsers/host_code.h"
#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts public and private headers; BaseNote System messages met in a KT
// log count +1 for their header and -1 for their date line. A line beginning
// "MAIN Command>" makes the run a KTCBBS run ("KTC").
class KtPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

// The board table as one reading of the log leaves it. KTBBS and KTCBBS logs
// differ only in the blank that a KTCBBS board title from a date line gets in
// front, and that blank also makes the board known to a later board-list
// line. The log tells which it is through the post count, perhaps only after
// those lines, so the parser keeps both readings and Finish keeps one.
struct KtBoardReading {
  std::array<BoardEntry, ArticleIndex::kBoards> boards;
  std::int16_t max_board = 0;
  bool ktc = false;  // date-line titles get a blank in front

  void TitleFromDateLine(std::int16_t board, std::string_view title);
  void BoardListEntry(std::int16_t n, std::string_view id, std::string_view title);
  void RaiseMaxBoard(std::int16_t board);
};

class KtParser : public ArticleSlots {
 public:
  explicit KtParser(ArticleIndex& index);
  void Feed(std::string_view line, std::int64_t line_number);
  // Keeps the board table of the reading that HostType ("KT" or "KTC") names.
  void Finish(HostCode host_type);

 private:
  enum class HeaderState { kIdle, kPublicHeader, kPublicDated, kPrivateHeader, kPrivateDated };

  bool IsDateLine(std::string_view line) const;
  bool IsSubjectLine(std::string_view line) const;
  bool IsReadPointerLine(std::string_view line) const;
  void ReadPrivateHeader(std::string_view line);
  void ReadPublicHeader(std::string_view line);
  void ReadDateLine(std::string_view line);
  void ReadSubjectLine(std::string_view line);
  void ReadReadPointer(std::string_view line);
  void ReadBoardListEntry(std::string_view line);

  HeaderState state_ = HeaderState::kIdle;
  std::int16_t private_count_ = 1;  // numbers the private messages
  std::int64_t line_number_ = 0;
  KtBoardReading kt_;
  KtBoardReading ktc_;
};

struct KtFamily {
  using Count = KtPostCount;
  using Parser = KtParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
