// The Internet mail family (HostType "MAIL"): files as the mail collector
// writes them. Its post count, its parser and the quick filters ahead of
// their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// The two digits of a three-letter month name as mail dates write it ("Jan"
// is "01"); the names are compared exactly, case included, and any other text
// (Dec too) gives "12".
std::string_view MailMonthNumber(std::string_view name);

// Counts the date lines with a weekday ("Date:" at 1, ", " at 10).
class MailPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class MailParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class Header { kIdle, kOpen };

  void ReadDateLine(std::string_view line, int meant);
  void ReadFromLine(std::string_view line, int meant);

  Header state_ = Header::kIdle;
  std::int32_t line_number_ = 0;
};

struct MailFamily {
  using Count = MailPostCount;
  using Parser = MailParser;
  // The post count's rule needs "Date:" at 1.
  static const LineFilter kCountFilter;
  // One rule of the parser runs on every line (the slot's board is the mail
  // board): every line is tried.
  static const LineFilter kFilter;
};
