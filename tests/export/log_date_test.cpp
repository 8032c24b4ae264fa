#include "export/log_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogDateTest, RealDatesInMailIsoAndEnvelopeForm) {
  struct Case {
    const char* index_date;
    const char* mail;
    const char* iso;
    const char* envelope;  // UTC, nine hours earlier
  } cases[] = {
      {"96/12/24 21:30:05", "Tue, 24 Dec 1996 21:30:05 +0900", "1996-12-24T21:30:05+09:00",
       "Tue Dec 24 12:30:05 1996"},
      {"00/01/01 05:00:00", "Sat, 01 Jan 2000 05:00:00 +0900", "2000-01-01T05:00:00+09:00",
       "Fri Dec 31 20:00:00 1999"},
      {"00/02/29 12:00:00", "Tue, 29 Feb 2000 12:00:00 +0900", "2000-02-29T12:00:00+09:00",
       "Tue Feb 29 03:00:00 2000"},
      {"69/12/31 23:59:59", "Tue, 31 Dec 2069 23:59:59 +0900", "2069-12-31T23:59:59+09:00",
       "Tue Dec 31 14:59:59 2069"},
      {"70/01/01 08:59:59", "Thu, 01 Jan 1970 08:59:59 +0900", "1970-01-01T08:59:59+09:00",
       "Wed Dec 31 23:59:59 1969"},
      // The hour padded with a blank, as IRIS(彩) and 彩姫 write it.
      {"93/06/01  9:05:07", "Tue, 01 Jun 1993 09:05:07 +0900", "1993-06-01T09:05:07+09:00",
       "Tue Jun  1 00:05:07 1993"},
      // To the minute, with other bytes where the seconds would be.
      {"96/12/24 18:20 US", "Tue, 24 Dec 1996 18:20:00 +0900", "1996-12-24T18:20:00+09:00",
       "Tue Dec 24 09:20:00 1996"},
      {"96/12/24 18:20", "Tue, 24 Dec 1996 18:20:00 +0900", "1996-12-24T18:20:00+09:00",
       "Tue Dec 24 09:20:00 1996"},
  };
  for (const Case& c : cases) {
    std::optional<LogDate> date = ParseLogDate(c.index_date);
    ASSERT_TRUE(date) << c.index_date;
    EXPECT_EQ(MailDate(*date), c.mail) << c.index_date;
    EXPECT_EQ(IsoDate(*date), c.iso) << c.index_date;
    EXPECT_EQ(EnvelopeDate(date), c.envelope) << c.index_date;
  }
}

TEST(LogDateTest, TextsThatAreNoRealDateGiveNone) {
  for (const char* text : {
           "00/00/00 00:00:00",   // the reset date
           "??/??/?? ??:??:??",   // the reset read pointer
           "97/02/29 12:00:00",   // no leap year
           "96/04/31 12:00:00",   // April has 30 days
           "96/13/01 12:00:00",   // month 13
           "96/12/24 24:00:00",   // hour 24
           "96/12/24 23:60:00",   // minute 60
           "96/12/24 23:59:60",   // second 60
           "96/12/2x 21:30:05",   // a letter
           "96/12/24 21:30:0",    // seconds of one digit
           "96/12/24 21:30:05 ",  // 18 bytes
           "96/12/24 21:3",       // 13 bytes
           "96/12/24 24:00 US",   // hour 24, to the minute
           "96-12-24 21:30:05",   // other separators
           "96/12/24   :30:05",   // a field of two blanks
           "",
       }) {
    EXPECT_FALSE(ParseLogDate(text)) << text;
  }
  EXPECT_EQ(EnvelopeDate(std::nullopt), "Thu Jan  1 00:00:00 1970");
}

}  // namespace
