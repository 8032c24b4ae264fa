// The IRIS(彩) family (HostType "IRIS"): its post count, its log parser and
// the quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/iris_family.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts the sender lines ("from " at the start).
class IrisPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class IrisParser : public IrisFamilyParser {
 public:
  using IrisFamilyParser::IrisFamilyParser;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class HeaderState { Idle, HeaderRead, SenderRead };

  void ReadHeader(std::string_view line, std::int64_t line_number);
  void ReadSender(std::string_view line);
  void ReadTitle(std::string_view line);

  HeaderState state_ = HeaderState::Idle;
};

struct IrisFamily {
  using Count = IrisPostCount;
  using Parser = IrisParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
