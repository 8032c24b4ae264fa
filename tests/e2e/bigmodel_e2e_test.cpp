// A BigModel log read and answered from the host menu ("G"): a mail, a
// message and its response are read; the mail and the response are answered
// and a new mail is written from the main screen. The UpText must hold
// exactly the host's command lines, the quoted article and the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const std::string kHeading = "-NUM-  -R.  -DATE-   -TIME-   -ID-     -TITLE-";
const std::string kMailHeading = "-NUM-  -R." + std::string(25, ' ') + "-MAIL-  -TITLE-";

const Lines kRoot = {
    kHeading,
    "01230  96/12/20 21:00:12 USR00034          今日の天気",
    "",
    " 今日は一日中くもりでした。",
};
const Lines kResponse = {
    kHeading,
    "01234  96/12/20 21:30:05 USR00012    01230 Re:今日の天気",
    "",
    " こちらは雨です。",
    "コマンド：M",
};
const Lines kMail = {
    kMailHeading,
    "00005  96-12-22 08:15:00 USR00088  明日の件",
    "",
    " 待ち合わせは駅前で。",
};

std::string Log() {
  Lines lines = {"コマンド：R", "\";雑談ボード\"/\"CHAT\""};
  for (const Lines& part : {kRoot, kResponse, kMail}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"削除しますか？(Y/N)：N", "NO CARRIER"});
  return Join(lines);
}

// The footer of a BigModel post on 1996-12-24 09:05:03, no USER set; a board
// post ends with one more ";" line.
std::string Footer(bool board_post) {
  return kFooterHead + "^" + kCrLf + "Y" + kCrLf + (board_post ? ";" + kCrLf : "");
}

TEST(BigModelE2eTest, ReadsTheLogAndAnswersWithTheHostsLines) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\ng\n"
                              "r\n"           // the mail
                              "w\n\n"         // answer it, write it
                              "\n\n"          // the message, its response
                              "w\n\n\n"       // answer it, keep the title, write it
                              "q\n"           // back to the main screen
                              "w\n0\nUSR00099\nはじめまして\n\n\n"  // a new mail
                              "q\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("BIGMの書き込み数はのべ 3 個あります。"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("[    3/    3]\x1b[7m★雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n"));

  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      "M\r\nW\r\nUSR00088\r\nY\r\nN\r\nRe:明日の件\r\n" + Join(kMail, ">") + Footer(false) +
          kEditorText +  //
          "CHAT\r\nW\r\nRe:1234)Re:今日の天気\r\n" +
          "【『 Re:今日の天気 』by USR00012 さんに対して】\r\n" + kBodyMark +
          Join(kResponse, ">") + Footer(true) + kEditorText +  //
          "M\r\nW\r\nUSR00099\r\nY\r\nN\r\nはじめまして\r\n" + kBodyMark + Footer(false) +
          kEditorText);
}

// The sample log of the examples folder.
TEST(BigModelSampleLogTest, SampleLogRunsFromTheHostMenu) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/bigmodel.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\ng\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("BIGMの書き込み数はのべ 11 個あります。"));
  EXPECT_THAT(r, ShowsText(" 11 書き込み中、重複 0 個。"));
  EXPECT_THAT(r, ShowsText("[    1/   11]\x1b[7m★メールです。★\x1b[m\n"));
}

}  // namespace
