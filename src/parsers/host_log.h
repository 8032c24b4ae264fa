// One read of the log for a host run. Every log parser has one shape: it is
// fed one line at a time (Feed), says when the article table is complete
// (Full) and settles what only the end of the log tells (Finish, given the
// final HostType). One loop reads the log once and feeds both listeners: the
// post count to the end of the log, the parser until it is full, each line
// only when the family's quick filter lets it through; the runner also
// starts and finishes the index counters that every parser shares. What one
// host run found (its final code, its finished index and the log as it read
// it) is one object, HostRun, which needs no console.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "index/finishing.h"
#include "parsers/host_code.h"
#include "platform/line_filter.h"
#include "parsers/post_count.h"
#include "platform/file_identity.h"
#include "platform/line_reader.h"

// The slots a parser fills: slot 1 upwards, the one being filled moving on
// when its article is complete. Every parser builds on it.
class ArticleSlots {
 public:
  explicit ArticleSlots(ArticleIndex& index) : index_(index) {}

  // True once the table's capacity of articles (370 for orben's host run)
  // is complete: the rest of the log is not looked at.
  bool Full() const { return slot_ > index_.Capacity(); }
  // The complete articles.
  std::int32_t Count() const { return slot_ - 1; }
  // Most hosts leave nothing to the end of the log.
  void Finish(HostCode /*host_type*/) {}

 protected:
  ArticleEntry& Slot() { return index_.Entry(slot_); }

  ArticleIndex& index_;
  int slot_ = 1;
};

template <typename Parser>
concept LogParser = std::derived_from<Parser, ArticleSlots> &&
                    requires(Parser parser, std::string_view line, std::int64_t line_number) {
                      parser.Feed(line, line_number);
                      parser.Finish(HostCode::KT);
                    };

// Feeds the lines of the log to the post count and, up to the parser's last
// article, to the parser, numbering them from 1 (a number wider than LogLine:
// it never wraps on a huge log). Up to that article a line goes to both when
// `filter` accepts it; after it, to the post count when `count_filter` does
// (the parser's rules no longer need their lines). A line a filter rejects
// matches no rule of the listeners it guards; the reader tests the filter
// while it looks for the line ends and only counts the lines it rejects.
template <typename Count, typename Parser>
void FeedLog(LineReader& log, const LineFilter& filter, const LineFilter& count_filter,
             Count& count, Parser& parser) {
  if (!parser.Full()) {
    log.ForEachLine(filter, [&](std::string_view line, std::int64_t line_number) {
      count.Feed(line);
      parser.Feed(line, line_number);
      return !parser.Full();
    });
  }
  log.ForEachLine(count_filter, [&](std::string_view line, std::int64_t) {
    count.Feed(line);
    return true;
  });
}

// A host family: its post count (Count) and parser (Parser), the filter that
// guards both (kFilter) and the one that guards the post count alone
// (kCountFilter). Reads the log into the index (reset beforehand) and
// returns the post total; host_type goes in as the menu's code and comes out
// final. The counters every parser shares are started and finished here.
template <typename Family>
std::int16_t ReadHostLog(LineReader& log, HostCode& host_type, ArticleIndex& index) {
  static_assert(LogParser<typename Family::Parser>);
  index.ReadPointerCount = 1;
  index.MaxBoard = 0;
  typename Family::Count count(host_type);
  typename Family::Parser parser(index);
  FeedLog(log, Family::kFilter, Family::kCountFilter, count, parser);
  const std::int16_t posts = count.Finish();
  parser.Finish(host_type);
  index.ArticleCount = parser.Count();
  return posts;
}

// What the host-kind table holds for each host: ReadHostLog<its family>.
using HostLogReader = std::int16_t (*)(LineReader& log, HostCode& host_type, ArticleIndex& index);

// What the data half of a host run gives: what the user is told (the post
// total, signed 16-bit and so perhaps below zero, and what finishing found)
// and the log as it was read (with the digest of all that was read of it),
// so that the reader can tell whether it is still that log.
struct HostRunResult {
  std::int16_t posts = 0;
  FinishCounts finish;
  FileIdentity log;
};

// The data half of a host run, without a console: resets the index, sets
// host_type to `code` (the menu's), reads the log once with `read` (the post
// count settles the final code while the parser fills the index) and
// finishes the index. A log that cannot be read is a run-time error.
HostRunResult ReadHostRun(const std::string& log_path, HostCode code, HostLogReader read,
                          HostCode& host_type, ArticleIndex& index);

// One host run's data: the log read as one host kind. Every host run makes
// its own (parsers/host_kinds.h: ReadHostRun) and drops it when it ends, so
// that what a host run found never outlives it. It needs no console and no
// settings: any program on this library can make one.
struct HostRun {
  HostRun() = default;
  // Some 80 KB of tables: made once per host run, never copied.
  HostRun(const HostRun&) = delete;
  HostRun& operator=(const HostRun&) = delete;

  HostCode host_type = HostCode::None;  // the final code the post count left
  ArticleIndex index;                   // finished
  FileIdentity log;                     // the log as this host run read it
  std::int16_t posts = 0;               // the post total, as HostRunResult has it
  FinishCounts finish;                  // what finishing found
};
