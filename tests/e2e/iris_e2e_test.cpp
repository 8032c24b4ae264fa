// IRIS(彩) logs read and answered from the host menu ("I"): the boards are
// numbered by the parser, an article is shown from the line before its
// header up to the end-of-message banner, and answers carry the host's lines
// (the board id, "r" and the number, the title; the mail command, the sender
// and "Re:" title) and the "/ES" closing lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const Lines kRoot = {
    "",
    "[1230/1231] 96年12月20日(金) 9時05分07秒",
    "from USR00034 [ゆうき]",
    "Title:今日の天気",
    "朝から雨です。",
};
const Lines kResponse = {
    "",
    "[1231/1231] 96年12月21日(土) 12時00分45秒",
    "from USR00012 [みずき]",
    "Title:Res>#1230 今日の天気",
    "こちらは晴れ。",
};
const Lines kMail = {
    ">>> 電子メール",
    "[41/41] 96年12月22日(日) 7時30分02秒",
    "from USR00012 [みずき]",
    "Title:忘年会",
    "幹事をお願いします。",
};
const std::string kEndOfMessage = "---< メッセージ終了 >---";

std::string Log() {
  return "検索中 > 雑談ボード(CHAT)" + kCrLf + Join(kRoot) + kEndOfMessage + kCrLf +
         Join(kResponse) + kEndOfMessage + kCrLf + Join(kMail) + kEndOfMessage + kCrLf +
         "コマンド > BYE" + kCrLf + "NO CARRIER" + kCrLf;
}

// The footer on 1996-12-24 09:05:03 with no USER set; a mail ends "/ES",
// "n", "n", a board post "/ES" alone.
std::string Footer(bool mail) {
  return kFooterHead + "/ES" + kCrLf + (mail ? "n" + kCrLf + "n" + kCrLf : "");
}

TEST(IrisE2eTest, ReadsAThreadAndAnswersAMailAndAResponse) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e, "SET MAIL=MAIL" + kCrLf));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\ni\nr\n"
                              "w\n\n"    // the mail: answer it, write it
                              "\n\n"     // the root, its response
                              "w\n\n\n"  // answer it: the title as it was, write it
                              "q\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("IRISの書き込み数はのべ 3 個あります。\n"));
  EXPECT_THAT(r, ShowsText(" 3 書き込み中、重複 0 個。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n"
                           ">>> 電子メール\n[41/41] 96年12月22日(日) 7時30分02秒\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n\n"
                           "[1230/1231] 96年12月20日(金) 9時05分07秒\n"));
  EXPECT_THAT(r, ShowsText("[    3/    3]\x1b[7m★雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n\n"
                           "[1231/1231] 96年12月21日(土) 12時00分45秒\n"));
  EXPECT_THAT(r, ShowsText("     何も入れないと、元のタイトルになります。\n"));

  // The title offered back is the old one after its first blank.
  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      "MAIL\r\nUSR00012 \r\nRe:忘年会\r\n" + Join(kMail, ">") + Footer(true) + kEditorText +
          "CHAT\r\nr 1231\r\n今日の天気\r\n" +
          "【『 Res>#1230 今日の天気 』by [みずき] さんに対して】\r\n" + kBodyMark +
          Join(kResponse, ">") + Footer(false) + kEditorText);
}

TEST(IrisE2eTest, TheSampleLogRuns) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/iris.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\ni\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("IRISの書き込み数はのべ 9 個あります。\n"));
  EXPECT_THAT(r, ShowsText(" 9 書き込み中、重複 0 個。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    9]\x1b[7m★メールです。★\x1b[m\n\n[41/42] "));
}

}  // namespace
