// The ids of the archive's articles: in date order, so that the full-text
// index, whose rows carry the same ids, hands the newest match first and a
// search with a limit stops after a few rows whatever the archive's size.
// An id is the second of the article's date, counted in Japan time from
// 1970-01-01 00:00 (the hosts kept Japan time and never summer time), times
// kIdsPerSecond, plus the first place of that second still free; an article
// without a real date counts as 1970-01-01 00:00, whose first id is 1: 0
// names no article (no parent, none found). Articles of one second
// beyond kIdsPerSecond take the free ids after it, so that the order stays
// right but among themselves.
#pragma once

#include <cstdint>
#include <optional>

#include "export/log_date.h"

inline constexpr std::int64_t kIdsPerSecond = 8;
inline constexpr std::int64_t kFirstId = 1;

// The first id of the second of `date` (kFirstId without one).
std::int64_t FirstIdOf(const std::optional<LogDate>& date);

// The seconds of a date, counted in its own clock from 1970-01-01 00:00.
std::int64_t SecondsOf(const LogDate& date);
