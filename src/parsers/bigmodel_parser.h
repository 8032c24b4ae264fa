// The BigModel family (HostType "BIGM"): its post count, its log parser and
// the quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts the column headings ("-NUM-" or " -No-" at the start).
class BigModelPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class BigModelParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class BigModelState {
    kIdle,
    kHeadingRead,  // a column heading was read; its message line is expected
  };

  void ColumnHeading(std::string_view line);
  void MessageLine(std::string_view line);
  void BoardLine(std::string_view line, std::size_t separator);

  BigModelState state_ = BigModelState::kIdle;
  bool no_layout_ = false;  // the -No- flag: a line has begun " -No-"
  std::int16_t current_board_ = 0;
  std::int32_t line_number_ = 0;
};

struct BigModelFamily {
  using Count = BigModelPostCount;
  using Parser = BigModelParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
