/*
 * Turns the filter options into an ArticleFilter and that into bound SQL parameters. A date goes
 * from text to fields, then to its first and last second, and ReadFilter scales these to a range
 * of article ids, so a span of dates becomes a plain comparison of ids. FilterCondition and
 * BindFilter must agree on the numbers ?10 to ?18: an unset text or board number is bound as NULL,
 * which makes its part of the condition true.
 */
#include "archive/article_filter.h"

#include <array>

#include "archive/article_ids.h"
#include "archive/sqlite_connection.h"
#include "parsers/host_kinds.h"

namespace {

bool AllDigits(std::string_view text) {
  // Nine digits at most, so that the value fits an int as DigitsAt builds it.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A number of `size` digits at `at`, or -1.
int DigitsAt(std::string_view text, std::size_t at, std::size_t size) {
  if (at + size > text.size() || !AllDigits(text.substr(at, size))) return -1;
  int value = 0;
  for (char c : text.substr(at, size)) value = value * 10 + (c - '0');
  return value;
}

// A date's fields, each -1 when the text leaves it out.
struct DateFields {
  std::array<int, 6> field{-1, -1, -1, -1, -1, -1};  // year, month, day, hour, minute, second
  int given = 0;
};

std::optional<DateFields> ReadDateFields(std::string_view text) {
  // The separator before each field and its width.
  constexpr std::array<char, 6> kBefore = {0, '-', '-', 'T', ':', ':'};
  constexpr std::array<std::size_t, 6> kWidth = {4, 2, 2, 2, 2, 2};
  DateFields fields;
  std::size_t at = 0;
  // Reading may end after any whole field, and `given` records how many there were: "1996-12"
  // gives 2. A separator with no digits after it fails in DigitsAt.
  for (std::size_t i = 0; i < kWidth.size() && at < text.size(); ++i) {
    if (i > 0) {
      const bool separator = text[at] == kBefore[i] || (i == 3 && text[at] == ' ');
      if (!separator) return std::nullopt;
      ++at;
    }
    const int value = DigitsAt(text, at, kWidth[i]);
    if (value < 0) return std::nullopt;
    fields.field[i] = value;
    fields.given = static_cast<int>(i) + 1;
    at += kWidth[i];
  }
  // Refuses text left over after the seconds, and an empty text, which never enters the loop.
  if (at != text.size() || fields.given == 0) return std::nullopt;
  return fields;
}

LogDate DateOf(const DateFields& fields) {
  const auto or_default = [&](int i, int fallback) {
    return fields.field[static_cast<std::size_t>(i)] >= 0 ? fields.field[static_cast<std::size_t>(i)]
                                                           : fallback;
  };
  return LogDate{.year = or_default(0, 1970),
                 .month = or_default(1, 1),
                 .day = or_default(2, 1),
                 .hour = or_default(3, 0),
                 .minute = or_default(4, 0),
                 .second = or_default(5, 0)};
}

bool InRange(const LogDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
         date.hour <= 23 && date.minute <= 59 && date.second <= 59;
}

// The first second after the span that the given fields leave open.
std::int64_t SecondsAfter(const DateFields& fields, const LogDate& first) {
  LogDate next = first;
  // The size of the span follows the last field given. Years and months differ in length, so their
  // end is the start of the next one, with December going on to January of the next year; days and
  // shorter units have a fixed number of seconds.
  switch (fields.given) {
    case 1:
      return SecondsOf(LogDate{.year = first.year + 1, .month = 1, .day = 1});
    case 2:
      next = first.month == 12 ? LogDate{.year = first.year + 1, .month = 1, .day = 1}
                               : LogDate{.year = first.year, .month = first.month + 1, .day = 1};
      return SecondsOf(next);
    case 3:
      return SecondsOf(first) + 86400;
    case 4:
      return SecondsOf(first) + 3600;
    case 5:
      return SecondsOf(first) + 60;
    default:
      return SecondsOf(first) + 1;
  }
}

}  // namespace

std::optional<DateSpan> ReadDateSpan(std::string_view text) {
  const std::optional<DateFields> fields = ReadDateFields(text);
  if (!fields) return std::nullopt;
  const LogDate first = DateOf(*fields);
  if (!InRange(first)) return std::nullopt;
  // "1996-12" runs from 1996-12-01 00:00:00 to 1996-12-31 23:59:59, one second before the start of
  // 1997-01.
  return DateSpan{.first = SecondsOf(first), .last = SecondsAfter(*fields, first) - 1};
}

std::optional<ArticleFilter> ReadFilter(const ParsedOptions& options, std::string& problem) {
  ArticleFilter filter;
  filter.site = options.Text("--site");
  const HostKind* kind = nullptr;
  if (!ReadHostOption(options, kind, problem)) return std::nullopt;
  if (kind != nullptr) filter.kind = std::string(1, kind->letter);
  if (std::optional<std::string> board = options.Text("--board")) {
    // One to nine digits are a board number; any other text, a longer run of digits included, is
    // taken as a board id.
    if (AllDigits(*board)) {
      filter.board_number = std::stoll(*board);
    } else {
      filter.board_id = *board;
    }
  }
  filter.handle = options.Text("--handle");
  filter.title = options.Text("--title");
  for (const std::string_view name : {"--since", "--until"}) {
    const std::optional<std::string> text = options.Value(name);
    if (!text) continue;
    const std::optional<DateSpan> span = ReadDateSpan(*text);
    if (!span) {
      problem = std::string(name) + " の日付が読めません (例: 1996-12-20、1996-12、1996)。";
      return std::nullopt;
    }
    // Undated articles have ids from 1 on, which --until alone would let in, since first_id stays
    // 0; this flag makes the condition ask for an iso_date as well.
    filter.dated = true;
    if (name == "--since") {
      filter.first_id = span->first * kIdsPerSecond;
    } else {
      // The last id of the span's last second, as each second owns kIdsPerSecond ids: for second 9
      // that is (9 + 1) * 8 - 1 = 79, the end of 72 to 79.
      filter.last_id = (span->last + 1) * kIdsPerSecond - 1;
    }
  }
  return filter;
}

std::string FilterCondition(std::string_view id) {
  const std::string column(id);
  return "(?10 IS NULL OR b.site = ?10) AND (?11 IS NULL OR b.kind = ?11)"
         " AND (?12 IS NULL OR b.number = ?12) AND (?13 IS NULL OR lower(b.board_id) = lower(?13))"
         " AND (?14 IS NULL OR instr(lower(a.handle), lower(?14)) > 0"
         " OR instr(lower(a.sender), lower(?14)) > 0)"
         " AND (?15 IS NULL OR instr(lower(a.title), lower(?15)) > 0)"
         " AND " + column + " BETWEEN ?16 AND ?17 AND (?18 = 0 OR a.iso_date IS NOT NULL)";
}

void BindFilter(SqliteStatement& statement, const ArticleFilter& filter) {
  const auto text = [&](int i, const std::optional<std::string>& value) {
    if (value) {
      statement.Bind(i, *value);
    } else {
      statement.BindNull(i);
    }
  };
  text(10, filter.site);
  text(11, filter.kind);
  if (filter.board_number) {
    statement.Bind(12, *filter.board_number);
  } else {
    statement.BindNull(12);
  }
  text(13, filter.board_id);
  text(14, filter.handle);
  text(15, filter.title);
  statement.Bind(16, filter.first_id);
  statement.Bind(17, filter.last_id);
  statement.Bind(18, std::int64_t{filter.dated ? 1 : 0});
}
