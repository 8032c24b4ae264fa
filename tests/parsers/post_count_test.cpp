/*
 * Runs short made-up host logs through ReadHostLog and checks what comes back: the post total and
 * the host code as the read leaves it. Count builds a line reader over the log's bytes and a new
 * article index, and ReadWithFamilyOf picks the template instance from the code on entry. The read
 * may then change that code through the reference, so both results go into Counted. Totals are
 * signed: some logs give a negative one, and a long one wraps.
 */
#include "parsers/post_count.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_log.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/host_code_printing.h"

namespace {

std::string Log(const std::vector<std::string>& lines) { return parser_test::LogText(lines); }

// The read reports through two channels, the return value and the host code it takes by reference,
// so a test needs both to tell a right total under a wrong code.
struct Counted {
  HostCode host;
  int total;
};

// A parser that takes no article, for a post count read on its own.
class NoArticles : public ArticleSlots {
 public:
  using ArticleSlots::ArticleSlots;
  // Ignores the line, so nothing reaches the index from here and the total rests on the post count
  // alone.
  void Feed(std::string_view /*line*/, std::int64_t /*line_number*/) {}
};

// No host family: the post count that recognises nothing.
struct NoFamily {
  using Count = PostCount;
  using Parser = NoArticles;
  // Both filters let every line through, so a total of 0 comes from PostCount recognising nothing
  // and not from lines held back before it.
  static constexpr LineFilter kCountFilter = LineFilter::EveryLine();
  static constexpr LineFilter kFilter = LineFilter::EveryLine();
};

// The post count of the family that the code on entry names, read as the
// host run reads it (the family's parser and filter too); a code of no
// family gets the post count that recognises nothing.
std::int16_t ReadWithFamilyOf(HostCode& host_type, LineReader& reader, ArticleIndex& index) {
  // The code is looked at once, before the read starts, so a change made during the read can't
  // switch families. Codes that come out only as results, such as KTC or mmKS, have no case here:
  // passed in, they would land in the default and count nothing.
  switch (host_type) {
    case HostCode::KT: return ReadHostLog<KtFamily>(reader, host_type, index);
    case HostCode::BNS: return ReadHostLog<BaseNoteFamily>(reader, host_type, index);
    case HostCode::IRIS: return ReadHostLog<IrisFamily>(reader, host_type, index);
    case HostCode::HIME: return ReadHostLog<HimeFamily>(reader, host_type, index);
    case HostCode::mmK:
    case HostCode::mmU: return ReadHostLog<MmFamily>(reader, host_type, index);
    case HostCode::BIGM: return ReadHostLog<BigModelFamily>(reader, host_type, index);
    case HostCode::ERIK: return ReadHostLog<ErikaFamily>(reader, host_type, index);
    case HostCode::NC: return ReadHostLog<NetCookFamily>(reader, host_type, index);
    case HostCode::MAIL: return ReadHostLog<MailFamily>(reader, host_type, index);
    default: return ReadHostLog<NoFamily>(reader, host_type, index);
  }
}

// Works on a copy of the code, since the read writes to it, and makes a new reader and index for
// each call, so no case sees what an earlier one left. The 16-bit total is widened to int with its
// sign kept: -32768 stays -32768.
Counted Count(HostCode host, const std::string& log) {
  HostCode host_type = host;
  LineReader reader(LineReader::Bytes{log});
  auto index = std::make_unique<ArticleIndex>();
  const int total = ReadWithFamilyOf(host_type, reader, *index);
  return {host_type, total};
}

// One log with the code before and after the read. The two codes differ where the log itself
// settles the variant, as when KT becomes KTC or mmK becomes mmKS.
struct CountCase {
  const char* name;
  HostCode host;  // HostType on entry
  std::vector<std::string> lines;
  HostCode final_host;
  int total;
};

TEST(PostCountTest, RecognisersOfEveryHostFamily) {
  // The word starts after exactly 24 blanks. The BNS row counts this line but neither the one with
  // 23 blanks nor the one at the line's start, so its total is 1.
  const std::string category = std::string(24, ' ') + "Category 雑談";
  // Near misses stand beside lines that count. In the ERIK row only the line of exactly 26 dashes
  // does: 25, 27, or 26 and a blank do not. The prompt row gives 3 for four lines, as the prompt
  // is no post but the header after it still counts. In the mm rows a Subject counts once a Note
  // has come, so the one before any header adds nothing; with numbered messages, two numbers and
  // three subjects give 2 - 3 = -1. An empty mm log ends with the numbered format's code.
  const CountCase cases[] = {
      {"KT headers", HostCode::KT,
       {"Message  #1234 is from: USR00012 みずき", "Message  #12 is from: short",
        "Private Message from: A B to: C D", "Private M", "Private Me is from: both",
        "Message #1 is from: one blank", " Message  #1234 is from: shifted"},
       HostCode::KT, 4},
      {"KT with BaseNote messages", HostCode::KT,
       {"Basenote Info", "Message  #0001 is from: A B", category, category},
       HostCode::KT, 0},
      {"KT negative", HostCode::KT, {category, category, "Message  #0001 is from: A B"}, HostCode::KT, -1},
      {"KTC prompt after the posts", HostCode::KT,
       {"Message  #0001 is from: A B", "Private Message from: A B to: C D", "MAIN Command> R",
        "Message  #0002 is from: A B"},
       HostCode::KTC, 3},
      {"KTC prompt must begin the line", HostCode::KT, {" MAIN Command>", "MAIN Command"}, HostCode::KT, 0},
      {"IRIS", HostCode::IRIS, {"from ABC", "from", "From ABC", " from ABC", "from X"}, HostCode::IRIS, 2},
      {"HIME", HostCode::HIME, {"MsgNo 12", "MsgNo", "msgNo 1"}, HostCode::HIME, 2},
      {"BNS", HostCode::BNS, {category, "Category ", std::string(23, ' ') + "Category x"}, HostCode::BNS, 1},
      {"BIGM", HostCode::BIGM, {"-NUM- 12", " -No- 13", "-NUM", "-No- 14"}, HostCode::BIGM, 2},
      {"ERIK", HostCode::ERIK,
       {std::string(26, '-'), std::string(27, '-'), std::string(25, '-'), std::string(26, '-') + " "},
       HostCode::ERIK, 1},
      {"NC", HostCode::NC, {"-\t-\t-\t-\t-\t-\t-\t-\t-", "-\t-\t-\t-\t-\t-\t-\t-\t- ", "-\t-\t-\t-\t-\t-\t-\t-"},
       HostCode::NC, 1},
      {"MAIL", HostCode::MAIL,
       {"Date: Tue, 24 Dec 1996 09:05:03 +0900", "Date: Tuesday, 24 Dec", "Date:Tue, 24", "date: Tue, 2"},
       HostCode::MAIL, 1},
      // mm family: the marker decides between the two formats.
      {"mmK note format", HostCode::mmK,
       {"Subject: before any header", "Note 12", "Subject: 題", "Note 13", "Subject: 題"},
       HostCode::mmKS, 2},
      {"mmU note format", HostCode::mmU, {"Note 12", "Subject: 題"}, HostCode::mmUS, 1},
      {"mmK numbered messages", HostCode::mmK,
       {"Number : 1", "Subject: a", "Number : 2", "Subject: b", "Subject: c"}, HostCode::mmKN, -1},
      {"mmU numbered messages", HostCode::mmU, {"Number : 1", "Number : 2"}, HostCode::mmUN, 2},
      {"mm subject after a note, then a number", HostCode::mmK,
       {"Note 1", "Subject: x", "Number : 5", "Subject: y", "Note 2", "Subject: z"}, HostCode::mmKS, 2},
      {"mm empty", HostCode::mmU, {}, HostCode::mmUN, 0},
      {"empty KT log", HostCode::KT, {}, HostCode::KT, 0},
  };
  for (const CountCase& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(c.name);
    Counted counted = Count(c.host, Log(c.lines));
    EXPECT_EQ(counted.host, c.final_host);
    EXPECT_EQ(counted.total, c.total);
  }
}

// The recogniser is chosen once: HostType turning into "KTC" does not stop
// the KT rules.
TEST(PostCountTest, KtcPromptFirstStillCountsTheWholeLog) {
  // The prompt turns the code into KTC on the first line, and both headers after it still count.
  // Choosing again by the new code would lead to NoFamily and a total of 0.
  Counted counted = Count(HostCode::KT, Log({"MAIN Command> R", "Message  #0001 is from: A B",
                                     "Private Message from: A B to: C D"}));
  EXPECT_EQ(counted.host, HostCode::KTC);
  EXPECT_EQ(counted.total, 2);
}

TEST(PostCountTest, ALineIsJudgedOnItsFirst255Bytes) {
  // What lies past byte 255 is skipped with the line, never read as a line.
  const std::string long_line = std::string(255, 'x') + "from x";
  // The long line has 261 bytes, and its last six are "from x", which would count if they began a
  // line. The total would then be 2; only "from y" may add to it.
  EXPECT_EQ(Count(HostCode::IRIS, Log({long_line, "from y"})).total, 1);
}

// Numbering starts at 1001, so the headers keep four digits, and with them the same layout, up to
// n = 8999.
std::string Posts(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Message  #" + std::to_string(1000 + i) + " is from: A B");
  return Log(lines);
}

// Two neighbouring sizes show that the total isn't capped: a count that stopped at 370 would pass
// the first check and fail the second.
TEST(PostCountTest, CountsPastTheTableSize) {
  EXPECT_EQ(Count(HostCode::KT, Posts(370)).total, 370);
  EXPECT_EQ(Count(HostCode::KT, Posts(371)).total, 371);
}

TEST(PostCountTest, TheTotalIsSigned16Bit) {
  // 32768 posts wrap to -32768: no warning, a negative total.
  std::string log;
  // 32768 is one more than a signed 16-bit number can hold, so the last post takes the total from
  // 32767 to -32768.
  for (int i = 0; i < 32768; ++i) log += "from x\r\n";
  EXPECT_EQ(Count(HostCode::IRIS, log).total, -32768);
}

// These three headers would count under KT. With None the default family reads them, finds nothing
// and leaves the code as it was.
TEST(PostCountTest, NoHostCountsNothing) {
  Counted counted = Count(HostCode::None, Posts(3));
  EXPECT_EQ(counted.host, HostCode::None);
  EXPECT_EQ(counted.total, 0);
}

}  // namespace
