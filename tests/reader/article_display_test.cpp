#include "reader/article_display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "reader/reader_test_support.h"
#include "support/cp932_printing.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

using reader_test::kTabRule;

// A line of `size` dots with the given bytes placed at their positions.
std::string Placed(std::size_t size, std::initializer_list<std::pair<std::size_t, char>> marks) {
  std::string line(size, '.');
  for (auto [at, byte] : marks) line[at - 1] = byte;
  return line;
}

std::string At50(std::string_view text) { return bytes::Blanks(49) + std::string(text); }

struct EndCase {
  const char* host;
  std::string line;
  bool ends;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.host << " " << QuotedText(c.line) << (c.ends ? " ends" : " goes on");
}

// "KT_Ends_0": the host code, the outcome and the row.
std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& info) {
  return std::string(info.param.host) + (info.param.ends ? "_Ends_" : "_GoesOn_") +
         std::to_string(info.index);
}

class EndsArticleTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndsArticleTest, FollowsTheHostsRules) {
  const EndCase& c = GetParam();
  EXPECT_EQ(EndsArticle(c.host, c.line), c.ends) << c.host << " " << QuotedText(c.line);
}

INSTANTIATE_TEST_SUITE_P(
    EveryHostKind, EndsArticleTest,
    ::testing::Values(
        // KTBBS family: column 50 messages and the line heads.
        EndCase{"KT", "Message  #1234 (SYSOP) 96/12/24", true},
        EndCase{"KT", "Message #1234 (SYSOP)", false},
        EndCase{"KT", At50("No messages."), true},
        EndCase{"KT", bytes::Blanks(48) + "No messages.", false},
        EndCase{"KT", At50("検索中..."), true},
        EndCase{"KT", At50("未読なし"), true},
        EndCase{"KTC", At50("スキップ"), true},
        EndCase{"BNS", At50("Skipped."), true},
        EndCase{"KT", "削除しますか？", true},
        EndCase{"KT", "[RET]:next", true},
        EndCase{"KT", "BMAIL (3)", true},
        EndCase{"KT", "検索終了", true},
        EndCase{"KT", "***** 今日の話題", true},
        EndCase{"KT", "*CH", true},
        EndCase{"KT", "*C", false},
        EndCase{"KT", "Private Message from X", true},
        EndCase{"KT", "Private", false},
        EndCase{"IRIS", "Message  #1234", false},
        // KTCBBS adds its own prompts; plain KTBBS does not end there.
        EndCase{"KTC", "読み終わりました", true},
        EndCase{"KT", "読み終わりました", false},
        EndCase{"KTC", "全指定ボードを読みます", true},
        EndCase{"KTC", "command (?=help)", true},
        // BaseNote System: the note index and short "00nn: " lines.
        EndCase{"BNS", "Basenote Index", true},
        EndCase{"KT", "Basenote Index", false},
        EndCase{"BNS", "0012: 雑談ボード", true},
        EndCase{"BNS", "0012: " + std::string(44, 'x'), false},  // 50 bytes
        EndCase{"BNS", "0012: " + std::string(43, 'x'), true},   // 49 bytes
        EndCase{"BNS", "0012 : x", false},
        // IRIS(彩) and 彩姫.
        EndCase{"IRIS", "---< メッセージ終了 >---", true},
        EndCase{"HIME", "---< メッセージ終了 >--- ", true},
        EndCase{"KT", "---< メッセージ終了 >---", false},
        // ネットクック compares the whole line.
        EndCase{"NC", "==== 読み終わりました ====", true},
        EndCase{"NC", "==== 読み終わりました ==== ", false},
        // The tab rule ends an article for every host, exactly.
        EndCase{"KT", std::string(kTabRule), true},
        EndCase{"MAIL", std::string(kTabRule), true},
        EndCase{"ERIK", std::string(kTabRule), true},
        EndCase{"mmUS", std::string(kTabRule), true},
        EndCase{"KT", std::string(kTabRule) + " ", false},
        // KTXmmm and mmmUP.
        EndCase{"mmKS", "Note 12  (3 messages)", true},
        EndCase{"mmKN", "OPEN>", true},
        EndCase{"mmUN", "READMAIL) 3", true},
        EndCase{"mmUS", "Number : 120001", true},
        EndCase{"mmKS", "<END>", true},
        EndCase{"mmKS", "<" + std::string(17, 'x') + ">", true},   // 19 bytes
        EndCase{"mmKS", "<" + std::string(18, 'x') + ">", false},  // 20 bytes
        EndCase{"mmKS", "<", false},
        EndCase{"KT", "<END>", false},
        // BigModel.
        EndCase{"BIGM", "-NUM-  -R.  -DATE-", true},
        EndCase{"BIGM", " -No-  -登録日-", true},
        EndCase{"BIGM", "削除しますか", true},
        EndCase{"BIGM", "\";RE 12 \"/\" ", true},
        EndCase{"BIGM", "\";RE 12 /", false},
        EndCase{"BIGM", "x\";\"/\"", false},
        // 絵理香Ｋ版: four date shapes and the prompts.
        EndCase{"ERIK", Placed(22, {{13, '/'}, {16, '/'}, {22, ':'}}), true},
        EndCase{"ERIK", Placed(21, {{13, '/'}, {16, '/'}}), false},
        EndCase{"ERIK", Placed(20, {{11, '/'}, {14, '/'}, {20, ':'}}), true},
        EndCase{"ERIK", "96/12/24 09:05:03 .........", false},  // no blank at 27
        EndCase{"ERIK", "96/12/24 09:05:03 ........ x", true},
        EndCase{"ERIK", Placed(38, {{8, '/'}, {11, '/'}, {17, ':'}, {30, '('}, {38, ')'}}), true},
        EndCase{"ERIK", Placed(38, {{8, '/'}, {11, '/'}, {17, ':'}, {30, '('}}), false},
        EndCase{"KT", Placed(22, {{13, '/'}, {16, '/'}, {22, ':'}}), false},
        EndCase{"ERIK", "BRN> ", true},
        EndCase{"ERIK", "MR>", true},
        EndCase{"ERIK", "(BJ)", true},
        EndCase{"ERIK", "(BD)", true},
        EndCase{"ERIK", "MAIN> [?]=MENU  -->", true},
        EndCase{"ERIK", "MAIN> [?]=MENU -->", false},
        EndCase{"ERIK", "すべての掲示板を検索します", true},
        EndCase{"ERIK", "メールを削除しますか", true},
        // Internet mail: ten bytes of the header names.
        EndCase{"MAIL", "Received: from mx.example.jp", true},
        EndCase{"MAIL", "Return-Path: <a@example.jp>", true},
        EndCase{"MAIL", "Received:x", false},
        EndCase{"KT", "Received: from mx.example.jp", false},
        // An ordinary text line ends nothing anywhere.
        EndCase{"KT", "こんにちは。", false},
        EndCase{"ERIK", "", false}),
    EndCaseName);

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
  void Extract(std::string_view host, std::string_view text, std::int32_t log_line) {
    ts.WriteFile("TEST.LOG", text);
    LineReader log(std::string("TEST.LOG"));
    ExtractFrom(log, host, log_line);
  }
  void ExtractFrom(LineReader& log, std::string_view host, std::int32_t log_line) {
    ts.session().HostType = host;
    ts.session().index.Entry(1).LogLine = log_line;
    ts.session().index.ArticleCount = 1;
    state.CurrentArticle = 1;
    state.SkipBackward = true;
    ExtractArticle(ts.session(), log, state);
  }
  std::string Plain() { return ts.ReadFile("temp.002"); }
  std::string Quoted() { return ts.ReadFile("temp.000"); }

  TestSession ts;
  ReaderState state;
};

constexpr std::string_view kKtLog =
    "Message  #1 (ALICE) 96/12/24\r\n"
    "first body\r\n"
    "Message  #2 (BOB) 96/12/24\r\n"
    "second body\r\n"
    "\r\n"
    "last line\r\n";

TEST_F(ExtractArticleTest, CopiesFromTheHeaderUpToTheNextHeader) {
  Extract("KT", kKtLog, 1);
  EXPECT_EQ(Plain(), "Message  #1 (ALICE) 96/12/24\r\nfirst body\r\n");
  EXPECT_EQ(Quoted(), ">Message  #1 (ALICE) 96/12/24\r\n>first body\r\n");
  EXPECT_FALSE(state.SkipBackward);
}

TEST_F(ExtractArticleTest, TheLastLineOfTheLogIsNeverCopied) {
  Extract("KT", kKtLog, 3);
  EXPECT_EQ(Plain(), "Message  #2 (BOB) 96/12/24\r\nsecond body\r\n\r\n");
  EXPECT_EQ(Quoted(), ">Message  #2 (BOB) 96/12/24\r\n>second body\r\n>\r\n");
}

TEST_F(ExtractArticleTest, AnArticleStartingOnTheLastLineIsThatLineAlone) {
  Extract("KT", kKtLog, 6);
  EXPECT_EQ(Plain(), "last line\r\n");
  EXPECT_EQ(Quoted(), ">last line\r\n");
}

TEST_F(ExtractArticleTest, LogLineZeroGivesAnEmptyFirstLineThenTheLogFromItsStart) {
  Extract("IRIS", "header line\r\nbody\r\n---< メッセージ終了 >---\r\nmenu\r\n", 0);
  EXPECT_EQ(Plain(), "\r\nheader line\r\nbody\r\n");
  EXPECT_EQ(Quoted(), ">\r\n>header line\r\n>body\r\n");
}

TEST_F(ExtractArticleTest, ALogLinePastTheEndGivesOneEmptyLine) {
  Extract("KT", kKtLog, 99);
  EXPECT_EQ(Plain(), "\r\n");
  EXPECT_EQ(Quoted(), ">\r\n");
}

TEST_F(ExtractArticleTest, AnEmptyLogGivesOneEmptyLine) {
  Extract("KT", "", 1);
  EXPECT_EQ(Plain(), "\r\n");
  EXPECT_EQ(Quoted(), ">\r\n");
}

TEST_F(ExtractArticleTest, LongLinesAreCutTo255AndTheQuoteLosesTheLastByte) {
  std::string long_line(300, 'a');
  Extract("KT", "Message  #1\r\n" + long_line + "\r\nend\r\n", 1);
  EXPECT_EQ(Plain(), "Message  #1\r\n" + std::string(255, 'a') + "\r\n");
  EXPECT_EQ(Quoted(), ">Message  #1\r\n>" + std::string(254, 'a') + "\r\n");
}

TEST_F(ExtractArticleTest, RereadsTheOpenLogFromItsStartEachTime) {
  ts.WriteFile("TEST.LOG", kKtLog);
  LineReader log(std::string("TEST.LOG"));
  ExtractFrom(log, "KT", 3);
  ExtractFrom(log, "KT", 1);
  EXPECT_EQ(Plain(), "Message  #1 (ALICE) 96/12/24\r\nfirst body\r\n");
  ExtractFrom(log, "KT", 3);
  EXPECT_EQ(Plain(), "Message  #2 (BOB) 96/12/24\r\nsecond body\r\n\r\n");
}

TEST_F(ExtractArticleTest, ReplacesWhatTheWorkFilesHeld) {
  ts.WriteFile("temp.002", "old\r\nold\r\nold\r\n");
  ts.WriteFile("temp.000", ">old\r\n>old\r\n>old\r\n");
  Extract("KT", kKtLog, 6);
  EXPECT_EQ(Plain(), "last line\r\n");
  EXPECT_EQ(Quoted(), ">last line\r\n");
}

}  // namespace
