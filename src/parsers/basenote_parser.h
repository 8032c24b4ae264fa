// The KTBBS BaseNote System family (HostType "BNS"): its post count, its log
// parser and the quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts the date lines ("Category " at 25): every message has one.
class BaseNotePostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class BaseNoteParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class HeaderState { Idle, ResponseHeader, ResponseDated, BaseNoteHeader };

  bool IsDateLine(std::string_view line) const;
  bool IsSubjectLine(std::string_view line) const;
  bool IsReadPointerLine(std::string_view line) const;
  void ReadResponseHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry);
  void ReadBaseNoteHeader(std::string_view line, std::int64_t line_number, ArticleEntry& entry);
  void ReadDateLine(std::string_view line, ArticleEntry& entry);
  void ReadSubject(std::string_view line, ArticleEntry& entry);
  void ReadBoardHeading(std::string_view line, ArticleEntry& entry);
  void ReadReadPointer(std::string_view line);
  void Complete();

  HeaderState state_ = HeaderState::Idle;
  std::int16_t current_board_ = 1;
};

struct BaseNoteFamily {
  using Count = BaseNotePostCount;
  using Parser = BaseNoteParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
