// A ネットクック log read and answered from the host menu ("C"): a mail, a
// message and its reply are read; the mail and the reply are answered and a
// new mail is written from the main screen. The UpText must hold exactly the
// host's command lines, the quoted article and the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const std::string kSeparator = "-\t-\t-\t-\t-\t-\t-\t-\t-";

const Lines kMessage = {
    kSeparator,
    "CHAT(345/346) 96/12/24 21:30 今日の天気",
    "   218 bytes USR01234:ゆうき",
    " 今日は一日中雨でしたね。",
};
const Lines kReply = {
    kSeparator,
    "CHAT(346/346) 96/12/24 22:05 Re:今日の天気",
    " <345:今日の天気>",
    "   164 bytes USR00077:たろう",
    " こちらは晴れです。",
};
const Lines kMail = {
    kSeparator,
    "MAIL(3/3) 96/12/24 18:20 忘年会の件",
    "   120 bytes USR00077:たろう",
    " 幹事をお願いできますか？",
};

std::string Log() {
  Lines lines = {"No.12 ｢雑談ボード｣"};
  for (const Lines& part : {kMessage, kReply,
                            Lines{"==== 読み終わりました ====",
                                  "==== 全指定ボードを読み終わりました ===="},
                            kMail}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"==== 読み終わりました ====", "NO CARRIER"});
  return Join(lines);
}

// The footer of a ネットクック post on 1996-12-24 09:05:03, no USER set; a
// board post ends with one more "Q" line.
std::string Footer(bool board_post) {
  return kFooterHead + "." + kCrLf + kCrLf + (board_post ? "Q" + kCrLf : "");
}

TEST(NetCookE2eTest, ReadsTheLogAndAnswersWithTheHostsLines) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nc\n"
                              "r\n"       // the mail
                              "w\n\n"     // answer it, write it
                              "\n\n"      // the message, its reply
                              "w\n\n\n"   // answer it, keep the title, write it
                              "q\n"       // back to the main screen
                              "w\n0\nUSR00099\nはじめまして\n\n\n"  // a new mail
                              "q\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("NCの書き込み数はのべ 3 個あります。"));
  // Each article begins at its separator line.
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n" + kSeparator + "\n" +
                           kMail[1]));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n" +
                           kSeparator));
  EXPECT_THAT(r, ShowsText("[    3/    3]\x1b[7m★雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n" +
                               kSeparator + "\n" + kReply[1]));
  EXPECT_THAT(r, ShowsText("     何も入れないと、元のタイトルになります。\n"));

  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      "MW\r\nUSR00077\r\n\r\n\r\nRe:忘年会の件\r\n\r\n" + Join(kMail, ">") + Footer(false) +
          kEditorText +  //
          "\\12\r\n346\r\nPRe:今日の天気\r\n\r\n" +
          "【『 Re:今日の天気 』by たろう さんに対して】\r\n" + kBodyMark + Join(kReply, ">") +
          Footer(true) + kEditorText +  //
          "MW\r\nUSR00099\r\n\r\n\r\nはじめまして\r\n\r\n" + kBodyMark + Footer(false) +
          kEditorText);
}

// The sample log of the examples folder: board 21 repeats the title of board
// 12, so its message is counted on board 12.
TEST(NetCookSampleLogTest, SampleLogRunsFromTheHostMenu) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/netcook.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\nc\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("NCの書き込み数はのべ 10 個あります。"));
  EXPECT_THAT(r, ShowsText(" 10 書き込み中、重複 0 個。"));
  EXPECT_THAT(r, ShowsText("[    1/   10]\x1b[7m★メールです。★\x1b[m\n"));
}

}  // namespace
