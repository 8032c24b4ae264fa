// The dates of the index (YY/MM/DD hh:mm:ss, Japan time, as the hosts kept
// them) in the forms that mail and JSON readers expect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LogDate {
  int year = 0;  // four digits: 70 to 99 are 19YY, the others 20YY
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The date of a 17-byte index date, or nothing when it is not a real date
// (the reset date "00/00/00 00:00:00", bytes that are not digits, a month 13,
// a 31st of April...). A field may be a blank and a digit, as hosts that pad
// the hour with a blank write it. A date to the minute ("96/12/24 18:20",
// or followed by other bytes than ":" and the seconds, as in the 絵理香Ｋ版 mail
// list) counts with 0 seconds.
std::optional<LogDate> ParseLogDate(std::string_view text);

// "Tue, 24 Dec 1996 21:30:05 +0900", for the Date: header.
std::string MailDate(const LogDate& date);

// "1996-12-24T21:30:05+09:00".
std::string IsoDate(const LogDate& date);

// The time of an mbox "From " line: the moment in UTC, written the way
// ctime(3) does without its line end ("Tue Dec 24 12:30:05 1996"). Without a
// date it is the start of the Unix era, "Thu Jan  1 00:00:00 1970".
std::string EnvelopeDate(const std::optional<LogDate>& date);
