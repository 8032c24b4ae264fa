// The filters that search, export and list share: the site, the host kind,
// the board (its number or its id), a handle, a title, and a span of dates.
// They become one SQL condition on the article ("a") and its board ("b"),
// whose parameters are ?10 to ?18, so that a statement with a full-text
// MATCH (?1) takes them beside it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "archive/options.h"

class SqliteStatement;

struct ArticleFilter {
  std::optional<std::string> site;
  std::optional<std::string> kind;  // the host kind's letter, upper case
  std::optional<std::int64_t> board_number;
  std::optional<std::string> board_id;
  std::optional<std::string> handle;  // within the handle or the sender id
  std::optional<std::string> title;   // within the title
  // The ids of the dates asked for (article_ids.h), both included.
  std::int64_t first_id = 0;
  std::int64_t last_id = std::numeric_limits<std::int64_t>::max();
  bool dated = false;  // --since or --until: articles without a date do not match
};

inline constexpr KnownOption kFilterOptions[] = {
    {.name = "--site", .takes_value = true},   {.name = "--host", .takes_value = true},
    {.name = "--board", .takes_value = true},  {.name = "--handle", .takes_value = true},
    {.name = "--title", .takes_value = true},  {.name = "--since", .takes_value = true},
    {.name = "--until", .takes_value = true},
};

// The filter of the options; nothing, with `problem` set (CP932), for a
// host letter or a date that cannot be read.
std::optional<ArticleFilter> ReadFilter(const ParsedOptions& options, std::string& problem);

// The condition, with `id` the column that holds the article's id (the
// full-text table's rowid where there is one, so that its index takes the
// span of dates).
std::string FilterCondition(std::string_view id);
void BindFilter(SqliteStatement& statement, const ArticleFilter& filter);

// The span of a date as --since and --until take it: "YYYY", "YYYY-MM",
// "YYYY-MM-DD", with " hh:mm", "Thh:mm" or ":ss" after it; the first and the
// last second it covers (article_ids.h). Nothing when it is no date.
struct DateSpan {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
std::optional<DateSpan> ReadDateSpan(std::string_view text);
