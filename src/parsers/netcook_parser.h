// The ネットクック family (HostType "NC"): its post count, its log parser and the
// filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// The separator line that opens every message: nine "-" with tabs between.
// The article display ends an article there too, whatever the host.
inline constexpr std::string_view kNetCookSeparator = "-\t-\t-\t-\t-\t-\t-\t-\t-";

// Counts the separator lines.
class NetCookPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class NetCookParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class Header { kIdle, kSeparatorRead, kHeaderRead, kReplyRead };

  bool OnBoard() const;
  bool IsHeaderLine(std::string_view line) const;
  bool IsReplyLine(std::string_view line) const;
  bool ExpectsSizeLine() const;
  void ReadHeaderLine(std::string_view line, int meant);
  void ReadReplyLine(std::string_view line, int meant);
  void ReadSizeLine(std::string_view line, int meant, std::size_t unit_at);
  void ReadBoardLine(std::string_view line);
  void FoldSameTitle();
  void SetSlotBoard(int meant);

  Header state_ = Header::kIdle;
  // The board messages go to; kNoBoard after a board line whose number names
  // no BoardTable slot (its messages are not kept: no board could answer them).
  std::int16_t board_ = 0;
  std::int32_t line_number_ = 0;
};

struct NetCookFamily {
  using Count = NetCookPostCount;
  using Parser = NetCookParser;
  // The post count's rule needs its separator at 1.
  static const LineFilter kCountFilter;
  // Two rules of the parser run on every line, and the header and size lines
  // are found by searching the line rather than at fixed positions: every
  // line is tried.
  static const LineFilter kFilter;
};
