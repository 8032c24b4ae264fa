// The 彩姫 family (HostType "HIME"): its post count, its log parser and the
// quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/iris_family.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts the header lines ("MsgNo" at the start).
class HimePostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class HimeParser : public IrisFamilyParser {
 public:
  using IrisFamilyParser::IrisFamilyParser;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class HeaderState { Idle, HeaderRead, Titled };

  void ReadHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry);
  void ReadTitle(std::string_view line, ArticleEntry& entry);
  void ReadDate(std::string_view line, ArticleEntry& entry);

  HeaderState state_ = HeaderState::Idle;
};

struct HimeFamily {
  using Count = HimePostCount;
  using Parser = HimeParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
