// A 絵理香Ｋ版 log read and answered from the host menu ("E"): a mail, the
// first message of a thread and the next one are read; the mail and the
// response are answered and a new mail is written from the main screen. The
// UpText must hold exactly the host's command lines, the quoted article and
// the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const std::string kRule = std::string(26, '-');

const Lines kFirstMessage = {
    "96/12/24 21:30:05 USR01234 ゆうき",
    " 今日は一日中雨でしたね。",
    kRule,
};
const Lines kNextMessage = {
    "96/12/24 22:10:40 USR00077 たろう",
    " こちらは晴れです。",
    kRule,
};
const Lines kMail = {
    "  12 96/12/24 18:20 USR00077 (たろう ) 忘年会の件",
    " 幹事をお願いできますか？",
    kRule,
};

std::string Log() {
  Lines lines = {"MAIN> [?]=MENU  -->BD 12", "(BD>12\\ 趣味の階層)",
                 "05 0034 96/12/24 21:30  (2) USR01234今日の天気"};
  for (const Lines& part : {kFirstMessage, kNextMessage, Lines{"MAIN> [?]=MENU  -->MR"}, kMail}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"MAIN> [?]=MENU  -->G", "NO CARRIER"});
  return Join(lines);
}

// The footer of a 絵理香Ｋ版 post on 1996-12-24 09:05:03, no USER set; a mail
// ends with one more "Y" line.
std::string Footer(bool mail) {
  return kFooterHead + ".." + kCrLf + (mail ? "Y" + kCrLf : "") + kCrLf;
}

TEST(ErikaE2eTest, ReadsTheLogAndAnswersWithTheHostsLines) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\ne\n"
                              "r\n"       // the mail
                              "w\n\n"     // answer it, write it
                              "\n\n"      // the thread's first message, the next one
                              "w\n\n"     // answer it (the host asks no title), write it
                              "q\n"       // back to the main screen
                              "w\n0\nUSR00099\nはじめまして\n\n\n"  // a new mail
                              "q\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("ERIKの書き込み数はのべ 3 個あります。"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n" + kMail[0] + "\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(階層 \\12 ボード#05)★\x1b[m\n" +
                               kFirstMessage[0] + "\n"));
  EXPECT_THAT(r, ShowsText(
      "[    3/    3]\x1b[7m★階層 \\12 ボード#05の #34 に対するレス(#1)です。★\x1b[m\n" +
      kNextMessage[0] + "\n"));
  EXPECT_THAT(r, Not(ShowsText("何も入れないと、元のタイトルになります。")));

  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      " MW USR00077\r\n Re:忘年会の件\r\n\r\n" + Join(kMail, ">") + Footer(true) +
          kEditorText +  //
          " BJ \\12\r\n BW 5 34\r\nY\r\n\r\n" +
          "【『 今日の天気 』by USR00077 さんに対して】\r\n" + kBodyMark +
          Join(kNextMessage, ">") + Footer(false) + kEditorText +  //
          " MW USR00099\r\n はじめまして\r\n\r\n" + kBodyMark + Footer(true) + kEditorText);
}

// The sample log of the examples folder.
TEST(ErikaSampleLogTest, SampleLogRunsFromTheHostMenu) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/erika.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\ne\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("ERIKの書き込み数はのべ 10 個あります。"));
  EXPECT_THAT(r, ShowsText(" 10 書き込み中、重複 0 個。"));
  EXPECT_THAT(r, ShowsText("[    1/   10]\x1b[7m★メールです。★\x1b[m\n"));
}

}  // namespace
