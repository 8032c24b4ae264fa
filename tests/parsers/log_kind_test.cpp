// Which host kind a log is of (parsers/log_kind.h): every sample log, logs of
// one kind made to look like another, logs that no kind reads, and a log
// whose first article comes after the lines first looked at.
#include "parsers/log_kind.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "parsers/host_kinds.h"
#include "support/case_name.h"
#include "support/sample_logs.h"

namespace {


// The kind's letter, or the candidates' letters in brackets ("[MU]", "[]").
std::string Found(const LogKind& found) {
  if (found.kind != nullptr) return std::string(1, found.kind->letter);
  std::string letters = "[";
  for (const HostKind* kind : found.candidates) letters += kind->letter;
  return letters + "]";
}

std::string FoundIn(const std::string& bytes, std::size_t sniff = std::size_t{4} << 20) {
  const std::string path = ::testing::TempDir() + "log_kind." +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  const std::string found = Found(FindLogKind(path, sniff));
  std::remove(path.c_str());
  return found;
}

class SampleKindTest : public testing::TestWithParam<SampleLog> {};

// Every sample is found to be of its kind, except the KTXmmm and mmmUP
// samples: one parser reads both hosts alike, so both are named.
TEST_P(SampleKindTest, IsFoundToBeOfItsKind) {
  const SampleLog& sample = GetParam();
  const bool mm = sample.letter == 'M' || sample.letter == 'U';
  const LogKind found = FindLogKind(sample.Path());
  EXPECT_EQ(Found(found), mm ? "[MU]" : std::string(1, sample.letter));
  ASSERT_FALSE(found.readings.empty());
  EXPECT_EQ(found.readings.front().kind->letter, mm ? 'M' : sample.letter);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleKindTest, testing::ValuesIn(SampleLogs()),
                         [](const auto& instance) { return CaseName(instance.param.name); });

const Lines kKtMessage = {"Message  #1230 is from: USR00012 みずき",
                          "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード", "Subj: 今日の天気", "本文", ""};
const Lines kIrisMessage = {"", "[41/42] 93年6月2日(水) 7時30分02秒", "from USR00012 [みずき]",
                            "Title:今度の日曜日", "本文", "---< メッセージ終了 >---"};

Lines Repeated(const Lines& message, int times) {
  Lines lines;
  for (int k = 0; k < times; ++k) lines.insert(lines.end(), message.begin(), message.end());
  return lines;
}

// A KT log quoting an IRIS(彩) message in a body reads as KT, the kind with
// the most articles; a log of as many articles of both is not told apart; a
// log with no article of any kind names none.
TEST(LogKindTest, LogsMadeToLookLikeAnotherKind) {
  Lines kt_quoting_iris = Repeated(kKtMessage, 3);
  kt_quoting_iris.insert(kt_quoting_iris.begin() + 3, kIrisMessage.begin(), kIrisMessage.end());
  EXPECT_EQ(FoundIn(Join(kt_quoting_iris)), "K");

  Lines iris_quoting_kt = Repeated(kIrisMessage, 2);
  iris_quoting_kt.insert(iris_quoting_kt.end() - 2, kKtMessage.begin(), kKtMessage.end());
  EXPECT_EQ(FoundIn(Join(iris_quoting_kt)), "I");

  Lines both = kKtMessage;
  both.insert(both.end(), kIrisMessage.begin(), kIrisMessage.end());
  EXPECT_EQ(FoundIn(Join(both)), "[KI]");

  // Headers without their date or title lines make no article.
  EXPECT_EQ(FoundIn(Join({"Message  #1230 is from: USR00012 みずき", "MsgNo.00007", "本文"})), "[]");
  EXPECT_EQ(FoundIn(""), "[]");
}

// Past the lines first looked at the whole log is read, so a log whose first
// article comes late is still found.
TEST(LogKindTest, AnArticleAfterTheFirstLinesIsFound) {
  Lines lines(200, "ログの始まりの長い行です。");
  lines.insert(lines.end(), kKtMessage.begin(), kKtMessage.end());
  EXPECT_EQ(FoundIn(Join(lines), 1024), "K");
  EXPECT_EQ(FoundIn(Join(Lines(200, "記事のない行"))), "[]");
}

}  // namespace
