// KT host runs of the built program: a KTBBS and a KTCBBS session read
// through the host menu ("k") to the main screen and back out ("q", "q").
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

namespace {

const std::string kMenuPrompt = "Menu (K,B,I,H,M,U,G,C,E,#,Q) >";

// What the program writes between choosing "k" at the menu and the main
// screen's prompt: the pre-pass and finishing lines and the main screen.
std::string HostRun(const std::string& screen) {
  std::size_t from = screen.find(kMenuPrompt);
  if (from == std::string::npos) return {};
  from += kMenuPrompt.size();
  std::size_t to = screen.find(kMenuPrompt, from);
  return screen.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string Summary(const std::string& log) {
  return "おつかれさまでした。\n"
         "ORBEN ver 0.ぬらめ を使って " + log + " を処理した結果\n"
         "書き込み数‥‥‥‥‥‥‥‥‥  0個です。\n"
         "アーティクル総切り出し数‥‥  0個です。\n";
}

void ExpectHostRun(const E2eResult& r, const std::string& counted, const std::string& prompt,
                   const std::string& log) {
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  const std::string run = HostRun(r.screen);
  EXPECT_EQ(run.substr(0, counted.size()), counted);
  EXPECT_NE(run.find(prompt), std::string::npos) << run;
  EXPECT_TRUE(r.screen.ends_with(kMenuPrompt + Summary(log)));
}

TEST(KtE2eTest, KtbbsSampleRunsToTheMainScreenAndBack) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/ktbbs.log"), "KT.LOG");
  E2eResult r = e2e.Run({"KT.LOG"}, "\nk\nq\nq\n");
  ExpectHostRun(r,
                "書き込み数のチェックをします。\n"
                "KTの書き込み数はのべ 16 個あります。\n"
                " 16 書き込み中、重複 0 個。\n",
                "KT Main (R,S,W,#,Q) >", "KT.LOG");
}

TEST(KtE2eTest, KtcbbsSampleRunsAsKtc) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/ktcbbs.log"), "FTB.LOG");
  E2eResult r = e2e.Run({"FTB.LOG"}, "\nK\nq\nq\n");
  ExpectHostRun(r,
                "書き込み数のチェックをします。\n"
                "KTCの書き込み数はのべ 4 個あります。\n"
                " 4 書き込み中、重複 0 個。\n",
                "KTC Main (R,S,W,#,Q) >", "FTB.LOG");
}

// A message read twice in one session is one article.
TEST(KtE2eTest, AMessageReadTwiceCountsAsADuplicate) {
  E2e e2e;
  e2e.WriteFile("TWICE.LOG",
                "Message  #0012 is from: USR00012 みずき\r\n"
                "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード\r\n"
                "Subj: 今日の天気\r\n"
                "\r\n"
                "Message  #0013 is from: USR00034 ゆうき\r\n"
                "Time: 96/12/21 22:10:45 Sec     2: 雑談ボード\r\n"
                "Subj: Re(12) 今日の天気\r\n"
                "\r\n"
                "Message  #0012 is from: USR00012 みずき\r\n"
                "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード\r\n"
                "Subj: 今日の天気\r\n");
  E2eResult r = e2e.Run({"TWICE.LOG"}, "\nk\nq\nq\n");
  ExpectHostRun(r,
                "書き込み数のチェックをします。\n"
                "KTの書き込み数はのべ 3 個あります。\n"
                " 3 書き込み中、重複 1 個。\n",
                "KT Main (R,S,W,#,Q) >", "TWICE.LOG");
}

TEST(KtE2eTest, MoreThan370MessagesWarnAndKeepTheFirst370) {
  std::string log;
  for (int n = 1; n <= 400; ++n) {
    log += "Message  #" + std::to_string(1000 + n) + " is from: USR" + std::to_string(n) + " H\r\n" +
           "Time: 96/12/20 22:10:45 Sec     1: ボード\r\n"
           "Subj: 話題\r\n";
  }
  E2e e2e;
  e2e.WriteFile("BIG.LOG", log);
  E2eResult r = e2e.Run({"BIG.LOG"}, "\nk\nq\nq\n");
  ExpectHostRun(r,
                "書き込み数のチェックをします。\n"
                "書き込みが延べ370個を超えています。(400個)\n"
                "最初から370個を対象に処理します。\n"
                " 370 書き込み中、重複 0 個。\n",
                "KT Main (R,S,W,#,Q) >", "BIG.LOG");
}

}  // namespace
