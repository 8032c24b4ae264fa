/*
 * Checks CountLogPosts, which scans a log once and returns a post total, choosing its line rules
 * from the host code it is given. The code is passed in as a variable and can come back changed,
 * as when "KT" turns into "KTC", so the tests compare both the total and the final code. A table
 * covers the line rules of each host family; the tests after it cover line length, large totals
 * and an unknown code.
 */
#include "parsers/count_log_posts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "parsers/parser_test_support.h"
#include "platform/line_reader.h"

namespace {

std::string Log(const std::vector<std::string>& lines) { return parser_test::LogText(lines); }

// Holds the host code as it stands after counting, not the one passed in.
struct Counted {
  std::string host;
  int total;
};

Counted Count(std::string_view host, const std::string& log) {
  ShortText<4> host_type = host;
  LineReader reader(LineReader::Bytes{log});
  // Counting must finish before the return statement reads host_type, since CountLogPosts may
  // rewrite it.
  const int total = CountLogPosts(reader, host_type);
  return {host_type.str(), total};
}

struct CountCase {
  const char* name;
  const char* host;  // HostType on entry
  std::vector<std::string> lines;
  const char* final_host;
  int total;
};

TEST(CountLogPostsTest, RecognisersOfEveryHostFamily) {
  // The 24 blanks put "Category" at position 25; the BNS case shows that 23 blanks are not enough.
  const std::string category = std::string(24, ' ') + "Category 雑談";
  // Some lines subtract, so a total can be negative. In "KT negative" one header less two Category
  // lines gives -1, and in "mmK numbered messages" two Number lines less three Subject lines also
  // give -1. For BNS the same Category line adds one. An mm log with no marker at all ends as the
  // "N" format.
  const CountCase cases[] = {
      {"KT headers", "KT",
       {"Message  #1234 is from: USR00012 みずき", "Message  #12 is from: short",
        "Private Message from: A B to: C D", "Private M", "Private Me is from: both",
        "Message #1 is from: one blank", " Message  #1234 is from: shifted"},
       "KT", 4},
      {"KT with BaseNote messages", "KT",
       {"Basenote Info", "Message  #0001 is from: A B", category, category},
       "KT", 0},
      {"KT negative", "KT", {category, category, "Message  #0001 is from: A B"}, "KT", -1},
      {"KTC prompt after the posts", "KT",
       {"Message  #0001 is from: A B", "Private Message from: A B to: C D", "MAIN Command> R",
        "Message  #0002 is from: A B"},
       "KTC", 3},
      {"KTC prompt must begin the line", "KT", {" MAIN Command>", "MAIN Command"}, "KT", 0},
      {"IRIS", "IRIS", {"from ABC", "from", "From ABC", " from ABC", "from X"}, "IRIS", 2},
      {"HIME", "HIME", {"MsgNo 12", "MsgNo", "msgNo 1"}, "HIME", 2},
      {"BNS", "BNS", {category, "Category ", std::string(23, ' ') + "Category x"}, "BNS", 1},
      {"BIGM", "BIGM", {"-NUM- 12", " -No- 13", "-NUM", "-No- 14"}, "BIGM", 2},
      {"ERIK", "ERIK",
       {std::string(26, '-'), std::string(27, '-'), std::string(25, '-'), std::string(26, '-') + " "},
       "ERIK", 1},
      {"NC", "NC", {"-\t-\t-\t-\t-\t-\t-\t-\t-", "-\t-\t-\t-\t-\t-\t-\t-\t- ", "-\t-\t-\t-\t-\t-\t-\t-"},
       "NC", 1},
      {"MAIL", "MAIL",
       {"Date: Tue, 24 Dec 1996 09:05:03 +0900", "Date: Tuesday, 24 Dec", "Date:Tue, 24", "date: Tue, 2"},
       "MAIL", 1},
      // mm family: the marker decides between the two formats.
      {"mmK note format", "mmK",
       {"Subject: before any header", "Note 12", "Subject: 題", "Note 13", "Subject: 題"},
       "mmKS", 2},
      {"mmU note format", "mmU", {"Note 12", "Subject: 題"}, "mmUS", 1},
      {"mmK numbered messages", "mmK",
       {"Number : 1", "Subject: a", "Number : 2", "Subject: b", "Subject: c"}, "mmKN", -1},
      {"mmU numbered messages", "mmU", {"Number : 1", "Number : 2"}, "mmUN", 2},
      {"mm subject after a note, then a number", "mmK",
       {"Note 1", "Subject: x", "Number : 5", "Subject: y", "Note 2", "Subject: z"}, "mmKS", 2},
      {"mm empty", "mmU", {}, "mmUN", 0},
      {"empty KT log", "KT", {}, "KT", 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Counted counted = Count(c.host, Log(c.lines));
    EXPECT_EQ(counted.host, c.final_host);
    EXPECT_EQ(counted.total, c.total);
  }
}

// The recogniser is chosen once: HostType turning into "KTC" does not stop
// the KT rules.
TEST(CountLogPostsTest, KtcPromptFirstStillCountsTheWholeLog) {
  Counted counted = Count("KT", Log({"MAIN Command> R", "Message  #0001 is from: A B",
                                     "Private Message from: A B to: C D"}));
  EXPECT_EQ(counted.host, "KTC");
  EXPECT_EQ(counted.total, 2);
}

TEST(CountLogPostsTest, ALineIsJudgedOnItsFirst255Bytes) {
  // What lies past byte 255 is skipped with the line, never read as a line.
  const std::string long_line = std::string(255, 'x') + "from x";
  // If the tail after byte 255 were read as a line of its own, "from x" would count too and the
  // total would be 2.
  EXPECT_EQ(Count("IRIS", Log({long_line, "from y"})).total, 1);
}

// Numbering starts at 1001, so the number keeps four digits for n up to 8999.
std::string Posts(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Message  #" + std::to_string(1000 + i) + " is from: A B");
  return Log(lines);
}

// The parsers stop storing at 370 messages, but the count goes on, so a total of 371 shows that a
// log holds more than the table can.
TEST(CountLogPostsTest, CountsPastTheTableSize) {
  EXPECT_EQ(Count("KT", Posts(370)).total, 370);
  EXPECT_EQ(Count("KT", Posts(371)).total, 371);
}

TEST(CountLogPostsTest, TheTotalIsSigned16Bit) {
  // 32768 posts wrap to -32768: no warning, a negative total.
  std::string log;
  // 32767 is the largest signed 16-bit value, so this is the smallest number of posts that wraps.
  for (int i = 0; i < 32768; ++i) log += "from x\r\n";
  EXPECT_EQ(Count("IRIS", log).total, -32768);
}

// The same three lines would count 3 under "KT"; here the total is 0 and the code comes back
// unchanged.
TEST(CountLogPostsTest, AnUnknownCodeCountsNothing) {
  Counted counted = Count("ZZ", Posts(3));
  EXPECT_EQ(counted.host, "ZZ");
  EXPECT_EQ(counted.total, 0);
}

}  // namespace
