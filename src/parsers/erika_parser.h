// The 絵理香Ｋ版 family (HostType "ERIK"): its post count, its log parser and the
// quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"
#include "platform/short_text.h"

// Counts the separator lines of exactly 26 hyphens.
class ErikaPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
};

class ErikaParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

  // The layout of a thread line: where its thread number and title stand.
  struct ThreadForm {
    std::size_t number_at;
    std::size_t title_at;
  };

 private:
  // What a message line continues.
  enum class Thread {
    kNone,       // nothing yet: no thread or mail line has been read
    kOpen,       // a thread line waits for its first message line
    kFollowing,  // further messages of the previous slot's thread or mail
    kNoRoom,     // a thread of a board the BoardTable has no slot left for
  };

  void Complete(int meant, Thread next);
  void ReadThreadLine(std::string_view line, int meant, ThreadForm form);
  void ReadMailLine(std::string_view line, int meant);
  void ReadMessageLine(std::string_view line, int meant);

  ShortText<3> level_{};
  Thread thread_ = Thread::kNone;
  std::int32_t line_number_ = 0;
};

struct ErikaFamily {
  using Count = ErikaPostCount;
  using Parser = ErikaParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
