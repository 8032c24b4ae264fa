// 彩姫 logs read and answered from the host menu ("H"): the header line
// carries number, sender and handle, the date comes last, and answers carry
// the same lines as IRIS(彩) (the sender id keeps its "/"). Without a mail
// command a mail cannot be answered.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

// A header line, blank-padded to position 51 as the host writes it.
std::string Header(const std::string& number, const std::string& sender_and_handle) {
  std::string line = "MsgNo." + number + std::string(10, ' ') + sender_and_handle;
  return line + std::string(51 - line.size(), ' ');
}

const Lines kMail = {
    ">>> [HM000021  ] 電子メール",
    Header("00007", "HM000012/みずき"),
    "Title:忘年会",
    "Date   96/12/22 07:30:02",
    "幹事をお願いします。",
};
const Lines kRoot = {
    "",
    Header("00501", "HM000034/ゆうき"),
    "Title:今日の天気",
    "Date   96/12/20 09:05:07",
    "朝から雨です。",
};
const Lines kResponse = {
    "",
    Header("00502", "HM000012/みずき"),
    "Title:Res>#501 今日の天気",
    "Date   96/12/21 12:00:45",
    "こちらは晴れ。",
};
const std::string kEndOfMessage = "---< メッセージ終了 >---";

std::string Log() {
  return Join(kMail) + kEndOfMessage + kCrLf + "検索中 > 雑談広場(HIROBA)" + kCrLf +
         Join(kRoot) + kEndOfMessage + kCrLf + Join(kResponse) + kEndOfMessage + kCrLf +
         "メインメニュー > G" + kCrLf + "NO CARRIER" + kCrLf;
}

std::string Footer(bool mail) {
  return kFooterHead + "/ES" + kCrLf + (mail ? "n" + kCrLf + "n" + kCrLf : "");
}

TEST(HimeE2eTest, ReadsAThreadAndAnswersAMailAndAResponse) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, "SET MAIL=MAIL" + kCrLf));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nh\nr\n"
                              "w\n\n"    // the mail: answer it, write it
                              "\n\n"     // the root, its response
                              "w\n\n\n"  // answer it: the title as it was, write it
                              "q\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("HIMEの書き込み数はのべ 3 個あります。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n"
                           ">>> [HM000021  ] 電子メール\n" + kMail[1] + "\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(雑談広場)★\x1b[m\n\n" +
                               kRoot[1] + "\n"));
  EXPECT_THAT(r, ShowsText("[    3/    3]\x1b[7m★雑談広場の #0 に対するレス(#1)です。★\x1b[m\n\n" +
                               kResponse[1] + "\n"));

  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      "MAIL\r\nHM000012/\r\nRe:忘年会\r\n" + Join(kMail, ">") + Footer(true) + kEditorText +
          std::string("HIROBA\r\nr 502\r\n今日の天気\r\n") +
          "【『 Res>#501 今日の天気 』by みずき さんに対して】\r\n" + kBodyMark +
          Join(kResponse, ">") + Footer(false) + kEditorText);
}

// With no mail command a mail is refused ("w" on a mail, "m" anywhere), and
// a board article is still answered.
TEST(HimeE2eTest, WithoutAMailCommandOnlyBoardArticlesAreAnswered) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, ""));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nh\nr\n"
                              "w\n"      // the mail: refused
                              "\n\n"     // the root, its response
                              "m\n"      // refused
                              "w\n\n\n"  // answered
                              "q\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("KTCBBS or IRIS(彩)/彩姫 ログではメールを書けません。\n"));
  EXPECT_THAT(r, ShowsText("KTCBBS or IRIS(彩)/彩姫ログではメールを書けません。\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"),
                 std::string("HIROBA\r\nr 502\r\n今日の天気\r\n") +
                     "【『 Res>#501 今日の天気 』by みずき さんに対して】\r\n" + kBodyMark +
                     Join(kResponse, ">") + Footer(false) + kEditorText);
}

TEST(HimeE2eTest, TheSampleLogRuns) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/hime.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\nh\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("HIMEの書き込み数はのべ 9 個あります。\n"));
  EXPECT_THAT(r, ShowsText(" 9 書き込み中、重複 0 個。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    9]\x1b[7m★メールです。★\x1b[m\n\n"));
}

}  // namespace
