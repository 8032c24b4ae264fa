// The KTXmmm and mmmUP family (HostType "mmK"/"mmU" from the menu, "mmKS",
// "mmKN", "mmUS" or "mmUN" once the post count has settled the format): its
// post count, its log parser and the quick filters ahead of their rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "parsers/host_log.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"

// Counts "Number :" and "Note " headers. A "Subject:" line after a note
// header shows the note format with subject lines ("S"); one after a
// "Number :" header belongs to a message already counted (-1). A log that
// never shows the subject-line format ends as "N".
class MmPostCount : public PostCount {
 public:
  using PostCount::PostCount;
  void Feed(std::string_view line);
  std::int16_t Finish();

 private:
  // Which kind of post header the count saw last.
  enum class Marker { kNone, kAfterNumber, kAfterNote };
  Marker marker_ = Marker::kNone;
};

class MmParser : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  void Feed(std::string_view line, std::int64_t line_number);

 private:
  enum class MmState {
    kIdle,
    kNoteRead,        // a note line was read
    kNoteKindRead,    // its base-note or response line was read
    kNoteTitled,      // its title line was read
    kMailHeader,      // "Number :" read
    kMailSenderRead,  // "Sender :" read
    kMailStamped,     // "Stamp  :" read
  };

  void NoteLine(std::string_view line);
  void BaseNoteLine();
  void ResponseLine(std::string_view line);
  void TitleLine(std::string_view line);
  void SizeDateAuthorLine(std::string_view line);
  void MailNumberLine(std::string_view line);
  void MailSenderLine(std::string_view line);
  void MailStampLine(std::string_view line);
  void MailTitleLine(std::string_view line);
  void BoardLine(std::string_view line);

  MmState state_ = MmState::kIdle;
  std::int32_t note_ = 0;
  std::int16_t current_board_ = 0;
  std::int32_t line_number_ = 0;
};

struct MmFamily {
  using Count = MmPostCount;
  using Parser = MmParser;
  static const LineFilter kCountFilter;
  static const LineFilter kFilter;
};
