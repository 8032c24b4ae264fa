// KTBBS BaseNote System logs read and answered from the host menu ("B"): a
// message's number is its note × 10000 plus its place, the reader names the
// note in a response's header, and answers carry the host's lines ("/er",
// the board number, the note number, the title; "em" for a mail) and the
// "." "S" closing lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const Lines kBaseNote = {
    "Basenote Info #00012 is from: USR00012 みずき",
    "Time: 96/12/20 21:00:00 Category 3:CHAT 12:1 年末の話題",
    "年末の予定を話しましょう。",
    "",
};
const Lines kResponse = {
    "Message  #0002 is from: USR00034 ゆうき",
    "Time: 96/12/21 08:15:00 Category 3:CHAT 12:2",
    "Subj: 大掃除",
    "今年こそ早めに。",
    "",
};

std::string Log() {
  return "日付が 96/12/19 00:00:00 以降の記事を読みます" + kCrLf + "0003: CHAT     雑談ボード" +
         kCrLf + Join(kBaseNote) + Join(kResponse) + "検索終了しました。" + kCrLf + "NO CARRIER" +
         kCrLf;
}

const std::string kFooter = kFooterHead + "." + kCrLf + "S" + kCrLf;

TEST(BaseNoteE2eTest, ReadsANoteAndAnswersItsResponseOnTheBoardAndByMail) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nb\nr\n"
                              "\n"       // the base note -> its response
                              "w\n\n\n"  // answer it: the title as it was, write it
                              "m\n\n"    // a mail to its sender, write it
                              "q\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("BNSの書き込み数はのべ 2 個あります。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    2]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n" +
                               kBaseNote[0] + "\n" + kBaseNote[1] +
                               "\n"));
  EXPECT_THAT(r, ShowsText("レスが 1 個付いてます。\n"));
  EXPECT_THAT(r, ShowsText("[    2/    2]\x1b[7m★雑談ボードの #12 に対するレス(#1)です。★\x1b[m\n" +
                               kResponse[0] + "\n"));

  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      std::string("/er\r\n3\r\n12\r\n大掃除\r\ny\r\n") + "【『 大掃除 』by ゆうき さんに対して】\r\n" +
          kBodyMark + Join(kResponse, ">") + kFooter + kEditorText +  //
          "em\r\nUSR00034\r\n0\r\nRe:大掃除\r\ny\r\n" + Join(kResponse, ">") + kFooter +
          kEditorText);
}

TEST(BaseNoteE2eTest, TheSampleLogRuns) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/basenote.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\nb\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("BNSの書き込み数はのべ 8 個あります。\n"));
  EXPECT_THAT(r, ShowsText(" 8 書き込み中、重複 0 個。\n"));
  EXPECT_THAT(r, ShowsText("[    1/    8]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"
                           "Basenote Info #00012 is from: USR00012 みずき\n"));
}

}  // namespace
