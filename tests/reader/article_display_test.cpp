#include "reader/article_display.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "reader/reader_test_support.h"
#include "support/cp932_printing.h"
#include "support/host_code_printing.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::kTabRule;

// A line of `size` dots with the given bytes placed at their positions.
std::string Placed(std::size_t size, std::initializer_list<std::pair<std::size_t, char>> marks) {
  std::string line(size, '.');
  // Positions count from 1, as the columns in the host rules do, so {13, '/'} sets line[12]. A
  // position must lie in 1 to size, because 0 would wrap round and index outside the string.
  for (auto [at, byte] : marks) line[at - 1] = byte;
  return line;
}

// 49 blanks put the first byte of the text at position 50. The table also has a row with 48
// blanks, which must not end the article, so the column has to match exactly.
std::string At50(std::string_view text) { return bytes::Blanks(49) + std::string(text); }

struct EndCase {
  HostCode host;
  std::string line;
  // The expected answer: true if this line, seen on this host, ends the article before it.
  bool ends;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// when a row fails. It has to stay in the namespace of EndCase for that.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.host << " " << QuotedText(c.line) << (c.ends ? " ends" : " goes on");
}

// The name of a sign the line holds, as a case name spells it.
std::string SignName(char c) {
  switch (c) {
    case '.': return "Dot";
    case '-': return "Dash";
    case '#': return "Hash";
    case '*': return "Star";
    case ':': return "Colon";
    case '/': return "Slash";
    case '"': return "Quote";
    case ';': return "Semicolon";
    case '(': return "Lparen";
    case ')': return "Rparen";
    case '[': return "Lbracket";
    case ']': return "Rbracket";
    case '<': return "Lt";
    case '>': return "Gt";
    case '=': return "Equals";
    case '?': return "Question";
    case '@': return "At";
    case '\t': return "Tab";
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
      return hex;
    }
  }
}

// The longest line name: with the suite, the test and the host code the
// CTest name stays under 120 characters.
constexpr std::size_t kLineNameMax = 48;

// A line as a case name: letters and digits as they stand, a run of blanks
// as "_" (at the start of the line "At" and the column the text begins in),
// a sign by its name ("Dot", "Colon"), a run of one byte as the byte and its
// count ("Dash3", "x44"), and a run of double-byte characters as "Jp" and
// their count; an empty line is "Empty". A count followed by a digit gets a
// "_" between them. Cut to kLineNameMax characters.
//
//   "                                                 No messages."  At50_No_messagesDot
//   "---< メッセージ終了 >---"                                     Dash3Lt_Jp7_GtDash3
std::string LineName(std::string_view line) {
  if (line.empty()) return "Empty";
  std::string name;
  bool after_count = false;
  auto add = [&](const std::string& token, bool counted) {
    if (after_count && std::isdigit(static_cast<unsigned char>(token[0]))) name += "_";
    name += token;
    after_count = counted;
  };
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    std::size_t n = 0;
    if (bytes::IsSjisLead(c)) {
      for (; i < line.size() && bytes::IsSjisLead(line[i]); i += 2) ++n;
      add("Jp" + std::to_string(n), true);
      continue;
    }
    for (; i < line.size() && line[i] == c; ++i) ++n;
    if (c == ' ') {
      add(name.empty() && n > 1 ? "At" + std::to_string(n + 1) + "_" : "_", false);
    } else if (std::isalnum(static_cast<unsigned char>(c)) && n < 4) {
      add(std::string(n, c), false);
    } else {
      const std::string item = std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                                         : SignName(c);
      add(n > 1 ? item + std::to_string(n) : item, n > 1);
    }
  }
  return name.substr(0, kLineNameMax);
}

// "KT_Ends_Message_Hash1234_LparenSYSOPRparen_96Slash12Slash24": the host
// code, the outcome and the line.
std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& info) {
  return CodeName(info.param.host) + (info.param.ends ? "_Ends_" : "_GoesOn_") +
         LineName(info.param.line);
}

class EndsArticleTest : public ::testing::TestWithParam<EndCase> {};

// The message repeats the host and the quoted line, so a failure shows which row of the table
// broke without counting rows.
TEST_P(EndsArticleTest, FollowsTheHostsRules) {
  const EndCase& c = GetParam();
  EXPECT_EQ(EndsArticle(c.host, c.line), c.ends) << c.host << " " << QuotedText(c.line);
}

// Rows often come in pairs that differ in one detail, to hold a rule from both sides. "Message"
// needs two blanks before "#" on KT, and the same line ends nothing on IRIS. A BNS "0012: " line
// ends at 6 + 43 = 49 bytes but not at 6 + 44 = 50. An mmKS line in angle brackets ends at 1 + 17
// + 1 = 19 bytes but not at 20. When a rule changes, keep both rows of its pair, since the false
// row is what stops the rule from matching too much.
INSTANTIATE_TEST_SUITE_P(
    EveryHostKind, EndsArticleTest,
    ::testing::Values(
        // KTBBS family: column 50 messages and the line heads.
        EndCase{HostCode::KT, "Message  #1234 (SYSOP) 96/12/24", true},
        EndCase{HostCode::KT, "Message #1234 (SYSOP)", false},
        EndCase{HostCode::KT, At50("No messages."), true},
        EndCase{HostCode::KT, bytes::Blanks(48) + "No messages.", false},
        EndCase{HostCode::KT, At50("検索中..."), true},
        EndCase{HostCode::KT, At50("未読なし"), true},
        EndCase{HostCode::KTC, At50("スキップ"), true},
        EndCase{HostCode::BNS, At50("Skipped."), true},
        EndCase{HostCode::KT, "削除しますか？", true},
        EndCase{HostCode::KT, "[RET]:next", true},
        EndCase{HostCode::KT, "BMAIL (3)", true},
        EndCase{HostCode::KT, "検索終了", true},
        EndCase{HostCode::KT, "***** 今日の話題", true},
        EndCase{HostCode::KT, "*CH", true},
        EndCase{HostCode::KT, "*C", false},
        EndCase{HostCode::KT, "Private Message from X", true},
        EndCase{HostCode::KT, "Private", false},
        EndCase{HostCode::IRIS, "Message  #1234", false},
        // KTCBBS adds its own prompts; plain KTBBS does not end there.
        EndCase{HostCode::KTC, "読み終わりました", true},
        EndCase{HostCode::KT, "読み終わりました", false},
        EndCase{HostCode::KTC, "全指定ボードを読みます", true},
        EndCase{HostCode::KTC, "command (?=help)", true},
        // BaseNote System: the note index and short "00nn: " lines.
        EndCase{HostCode::BNS, "Basenote Index", true},
        EndCase{HostCode::KT, "Basenote Index", false},
        EndCase{HostCode::BNS, "0012: 雑談ボード", true},
        EndCase{HostCode::BNS, "0012: " + std::string(44, 'x'), false},  // 50 bytes
        EndCase{HostCode::BNS, "0012: " + std::string(43, 'x'), true},   // 49 bytes
        EndCase{HostCode::BNS, "0012 : x", false},
        // IRIS(彩) and 彩姫.
        EndCase{HostCode::IRIS, "---< メッセージ終了 >---", true},
        EndCase{HostCode::HIME, "---< メッセージ終了 >--- ", true},
        EndCase{HostCode::KT, "---< メッセージ終了 >---", false},
        // ネットクック compares the whole line.
        EndCase{HostCode::NC, "==== 読み終わりました ====", true},
        EndCase{HostCode::NC, "==== 読み終わりました ==== ", false},
        // The tab rule ends an article for every host, exactly.
        EndCase{HostCode::KT, std::string(kTabRule), true},
        EndCase{HostCode::MAIL, std::string(kTabRule), true},
        EndCase{HostCode::ERIK, std::string(kTabRule), true},
        EndCase{HostCode::mmUS, std::string(kTabRule), true},
        EndCase{HostCode::KT, std::string(kTabRule) + " ", false},
        // KTXmmm and mmmUP.
        EndCase{HostCode::mmKS, "Note 12  (3 messages)", true},
        EndCase{HostCode::mmKN, "OPEN>", true},
        EndCase{HostCode::mmUN, "READMAIL) 3", true},
        EndCase{HostCode::mmUS, "Number : 120001", true},
        EndCase{HostCode::mmKS, "<END>", true},
        EndCase{HostCode::mmKS, "<" + std::string(17, 'x') + ">", true},   // 19 bytes
        EndCase{HostCode::mmKS, "<" + std::string(18, 'x') + ">", false},  // 20 bytes
        EndCase{HostCode::mmKS, "<", false},
        EndCase{HostCode::KT, "<END>", false},
        // BigModel.
        EndCase{HostCode::BIGM, "-NUM-  -R.  -DATE-", true},
        EndCase{HostCode::BIGM, " -No-  -登録日-", true},
        EndCase{HostCode::BIGM, "削除しますか", true},
        EndCase{HostCode::BIGM, "\";RE 12 \"/\" ", true},
        EndCase{HostCode::BIGM, "\";RE 12 /", false},
        EndCase{HostCode::BIGM, "x\";\"/\"", false},
        // 絵理香Ｋ版: four date shapes and the prompts.
        EndCase{HostCode::ERIK, Placed(22, {{13, '/'}, {16, '/'}, {22, ':'}}), true},
        EndCase{HostCode::ERIK, Placed(21, {{13, '/'}, {16, '/'}}), false},
        EndCase{HostCode::ERIK, Placed(20, {{11, '/'}, {14, '/'}, {20, ':'}}), true},
        EndCase{HostCode::ERIK, "96/12/24 09:05:03 .........", false},  // no blank at 27
        EndCase{HostCode::ERIK, "96/12/24 09:05:03 ........ x", true},
        EndCase{HostCode::ERIK, Placed(38, {{8, '/'}, {11, '/'}, {17, ':'}, {30, '('}, {38, ')'}}), true},
        EndCase{HostCode::ERIK, Placed(38, {{8, '/'}, {11, '/'}, {17, ':'}, {30, '('}}), false},
        EndCase{HostCode::KT, Placed(22, {{13, '/'}, {16, '/'}, {22, ':'}}), false},
        EndCase{HostCode::ERIK, "BRN> ", true},
        EndCase{HostCode::ERIK, "MR>", true},
        EndCase{HostCode::ERIK, "(BJ)", true},
        EndCase{HostCode::ERIK, "(BD)", true},
        EndCase{HostCode::ERIK, "MAIN> [?]=MENU  -->", true},
        EndCase{HostCode::ERIK, "MAIN> [?]=MENU -->", false},
        EndCase{HostCode::ERIK, "すべての掲示板を検索します", true},
        EndCase{HostCode::ERIK, "メールを削除しますか", true},
        // Internet mail: ten bytes of the header names.
        EndCase{HostCode::MAIL, "Received: from mx.example.jp", true},
        EndCase{HostCode::MAIL, "Return-Path: <a@example.jp>", true},
        EndCase{HostCode::MAIL, "Received:x", false},
        EndCase{HostCode::KT, "Received: from mx.example.jp", false},
        // An ordinary text line ends nothing anywhere.
        EndCase{HostCode::KT, "こんにちは。", false},
        EndCase{HostCode::ERIK, "", false}),
    EndCaseName);

// The mark counts towards the 255 bytes. A full line of 255 would become 256 with it, so its last
// byte is dropped and 254 remain behind the ">". An empty line still gets its mark.
TEST(QuoteLineTest, PutsAMarkInFrontAndKeeps255Bytes) {
  EXPECT_TEXT_EQ(QuoteLine(""), ">");
  EXPECT_TEXT_EQ(QuoteLine(" abc"), "> abc");
  std::string full(255, 'a');
  EXPECT_TEXT_EQ(QuoteLine(full), ">" + std::string(254, 'a'));
}

class ExtractArticleTest : public ::testing::Test {
 protected:
  ExtractArticleTest() { ts.UseFileNames(); }

  // Extracts the entry starting at `log_line` of the log `text`.
  void Extract(HostCode host, std::string_view text, std::int32_t log_line) {
    ts.WriteFile("TEST.LOG", text);
    LineReader log(std::string("TEST.LOG"));
    ExtractFrom(log, host, log_line);
  }
  void ExtractFrom(LineReader& log, HostCode host, std::int32_t log_line) {
    ts.host().host_type = host;
    ts.host().index.Entry(1).LogLine = log_line;
    ts.host().index.ArticleCount = 1;
    state.CurrentArticle = 1;
    state.SkipBackward = true;
    ExtractArticle(ts.setup().files, ts.host(), log, state);
  }
  std::string Plain() { return ts.ReadFile("temp.002"); }
  std::string Quoted() { return ts.ReadFile("temp.000"); }

  TestSession ts;
  ReaderState state;
};

// Six lines: headers on 1 and 3, an empty line on 5, and an ordinary text line on 6. The headers
// have two blanks before "#", without which KT would not take them for an article's start. The
// tests name these line numbers, so adding a line here shifts what they extract.
constexpr std::string_view kKtLog =
    "Message  #1 (ALICE) 96/12/24\r\n"
    "first body\r\n"
    "Message  #2 (BOB) 96/12/24\r\n"
    "second body\r\n"
    "\r\n"
    "last line\r\n";

TEST_F(ExtractArticleTest, CopiesFromTheHeaderUpToTheNextHeader) {
  Extract(HostCode::KT, kKtLog, 1);
  EXPECT_EQ(Plain(), "Message  #1 (ALICE) 96/12/24\r\nfirst body\r\n");
  EXPECT_EQ(Quoted(), ">Message  #1 (ALICE) 96/12/24\r\n>first body\r\n");
  EXPECT_FALSE(state.SkipBackward);
}

TEST_F(ExtractArticleTest, TheLastLineOfTheLogIsNeverCopied) {
  Extract(HostCode::KT, kKtLog, 3);
  EXPECT_EQ(Plain(), "Message  #2 (BOB) 96/12/24\r\nsecond body\r\n\r\n");
  EXPECT_EQ(Quoted(), ">Message  #2 (BOB) 96/12/24\r\n>second body\r\n>\r\n");
}

// The starting line is written whatever comes after it, so the rule that drops the log's last line
// does not reach it. Without this the article would come out empty.
TEST_F(ExtractArticleTest, AnArticleStartingOnTheLastLineIsThatLineAlone) {
  Extract(HostCode::KT, kKtLog, 6);
  EXPECT_EQ(Plain(), "last line\r\n");
  EXPECT_EQ(Quoted(), ">last line\r\n");
}

TEST_F(ExtractArticleTest, LogLineZeroGivesAnEmptyFirstLineThenTheLogFromItsStart) {
  Extract(HostCode::IRIS, "header line\r\nbody\r\n---< メッセージ終了 >---\r\nmenu\r\n", 0);
  EXPECT_EQ(Plain(), "\r\nheader line\r\nbody\r\n");
  EXPECT_EQ(Quoted(), ">\r\n>header line\r\n>body\r\n");
}

TEST_F(ExtractArticleTest, ALogLinePastTheEndGivesOneEmptyLine) {
  Extract(HostCode::KT, kKtLog, 99);
  EXPECT_EQ(Plain(), "\r\n");
  EXPECT_EQ(Quoted(), ">\r\n");
}

TEST_F(ExtractArticleTest, AnEmptyLogGivesOneEmptyLine) {
  Extract(HostCode::KT, "", 1);
  EXPECT_EQ(Plain(), "\r\n");
  EXPECT_EQ(Quoted(), ">\r\n");
}

// The body line of 300 bytes is cut to 255 as it is read, and the quote mark then costs one more:
// ">" and 254 bytes. "end" is the last line of the log and so is missing from both files.
TEST_F(ExtractArticleTest, LongLinesAreCutTo255AndTheQuoteLosesTheLastByte) {
  std::string long_line(300, 'a');
  Extract(HostCode::KT, "Message  #1\r\n" + long_line + "\r\nend\r\n", 1);
  EXPECT_EQ(Plain(), "Message  #1\r\n" + std::string(255, 'a') + "\r\n");
  EXPECT_EQ(Quoted(), ">Message  #1\r\n>" + std::string(254, 'a') + "\r\n");
}

TEST_F(ExtractArticleTest, RereadsTheOpenLogFromItsStartEachTime) {
  ts.WriteFile("TEST.LOG", kKtLog);
  LineReader log(std::string("TEST.LOG"));
  ExtractFrom(log, HostCode::KT, 3);
  ExtractFrom(log, HostCode::KT, 1);
  EXPECT_EQ(Plain(), "Message  #1 (ALICE) 96/12/24\r\nfirst body\r\n");
  ExtractFrom(log, HostCode::KT, 3);
  EXPECT_EQ(Plain(), "Message  #2 (BOB) 96/12/24\r\nsecond body\r\n\r\n");
}

// The old contents have three lines and the new article has one, so anything appended to or left
// behind the new text would show up in the comparison.
TEST_F(ExtractArticleTest, ReplacesWhatTheWorkFilesHeld) {
  ts.WriteFile("temp.002", "old\r\nold\r\nold\r\n");
  ts.WriteFile("temp.000", ">old\r\n>old\r\n>old\r\n");
  Extract(HostCode::KT, kKtLog, 6);
  EXPECT_EQ(Plain(), "last line\r\n");
  EXPECT_EQ(Quoted(), ">last line\r\n");
}

}  // namespace
