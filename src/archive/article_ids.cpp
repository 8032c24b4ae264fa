#include "archive/article_ids.h"

#include <ctime>

std::int64_t SecondsOf(const LogDate& date) {
  std::tm fields{};
  fields.tm_year = date.year - 1900;
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = date.hour;
  fields.tm_min = date.minute;
  fields.tm_sec = date.second;
  // timegm reads the fields as UTC: the count of the date's own clock.
  return static_cast<std::int64_t>(timegm(&fields));
}

std::int64_t FirstIdOf(const std::optional<LogDate>& date) {
  const std::int64_t seconds = date ? SecondsOf(*date) : 0;
  return seconds > 0 ? seconds * kIdsPerSecond : kFirstId;
}
