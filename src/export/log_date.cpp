// Index dates as mail and ISO 8601 dates. The hosts wrote Japan time, which
// has no summer time, so every date is +09:00. The week day and the shift to
// UTC need the day count of the proleptic Gregorian calendar, done here on
// whole numbers.
#include "export/log_date.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Day 0 of the count below, 1970-01-01, was a Thursday.
constexpr std::array<std::string_view, 7> kDayNames = {"Thu", "Fri", "Sat", "Sun",
                                                       "Mon", "Tue", "Wed"};
constexpr int kJapanOffsetSeconds = 9 * 3600;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two bytes: two digits, or a blank and a digit; -1 otherwise.
int TwoDigitField(std::string_view text, std::size_t at) {
  char tens = text[at];
  char ones = text[at + 1];
  if (!IsDigit(ones) || !(IsDigit(tens) || tens == ' ')) return -1;
  return (tens == ' ' ? 0 : tens - '0') * 10 + (ones - '0');
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a civil date (the well-known era arithmetic: the
// year is taken to begin in March, so the leap day comes last).
std::int64_t DaysFromCivil(int year, int month, int day) {
  std::int64_t y = month <= 2 ? year - 1 : year;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t year_of_era = y - era * 400;
  std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

LogDate CivilFromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  std::int64_t rest = seconds - days * 86400;
  std::int64_t z = days + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t day_of_era = z - era * 146097;
  std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  std::int64_t mp = (5 * day_of_year + 2) / 153;
  LogDate date;
  date.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
  date.hour = static_cast<int>(rest / 3600);
  date.minute = static_cast<int>(rest / 60 % 60);
  date.second = static_cast<int>(rest % 60);
  return date;
}

std::int64_t DayNumber(const LogDate& date) { return DaysFromCivil(date.year, date.month, date.day); }

std::string_view DayName(const LogDate& date) {
  std::int64_t weekday = DayNumber(date) % 7;
  return kDayNames[static_cast<std::size_t>(weekday < 0 ? weekday + 7 : weekday)];
}

std::string_view MonthName(const LogDate& date) {
  return kMonthNames[static_cast<std::size_t>(date.month - 1)];
}

}  // namespace

std::optional<LogDate> ParseLogDate(std::string_view text) {
  // A date to the minute: some hosts write no seconds, and the field holds
  // what follows the minutes on their line.
  bool to_the_minute = text.size() == 14 || (text.size() > 14 && text[14] != ':');
  if (!(text.size() == 17 || to_the_minute) || text[2] != '/' || text[5] != '/' ||
      text[8] != ' ' || text[11] != ':') {
    return std::nullopt;
  }
  int yy = TwoDigitField(text, 0);
  LogDate date{.year = yy >= 70 ? 1900 + yy : 2000 + yy,
               .month = TwoDigitField(text, 3),
               .day = TwoDigitField(text, 6),
               .hour = TwoDigitField(text, 9),
               .minute = TwoDigitField(text, 12),
               .second = to_the_minute ? 0 : TwoDigitField(text, 15)};
  if (yy < 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month) || date.hour < 0 || date.hour > 23 ||
      date.minute < 0 || date.minute > 59 || date.second < 0 || date.second > 59) {
    return std::nullopt;
  }
  return date;
}

std::string MailDate(const LogDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3s, %02d %.3s %04d %02d:%02d:%02d +0900",
                DayName(date).data(), date.day, MonthName(date).data(), date.year, date.hour,
                date.minute, date.second);
  return text;
}

std::string IsoDate(const LogDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+09:00", date.year, date.month,
                date.day, date.hour, date.minute, date.second);
  return text;
}

std::string EnvelopeDate(const std::optional<LogDate>& date) {
  std::int64_t seconds = 0;
  if (date) {
    seconds = DayNumber(*date) * 86400 + date->hour * 3600 + date->minute * 60 + date->second -
              kJapanOffsetSeconds;
  }
  LogDate utc = CivilFromSeconds(seconds);
  char text[40];
  std::snprintf(text, sizeof text, "%.3s %.3s %2d %02d:%02d:%02d %04d", DayName(utc).data(),
                MonthName(utc).data(), utc.day, utc.hour, utc.minute, utc.second, utc.year);
  return text;
}
