// An Internet mail file read and answered from the host menu ("N"): the first
// mail is answered and a new mail is written to an address from the main
// screen. The UpText must hold exactly the mail header lines, the quoted mail
// and the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

// A mail's article runs from its Date: line to the next mail's Received: or
// Return-Path: line.
const Lines kFirstMail = {
    "Date: Tue, 24 Dec 1996 18:20:45 +0900",
    "From: たろう <taro@example.com>",
    "To: yuki@example.jp",
    "Subject: 忘年会の件",
    "X-UIDL: a1b2c3d4e5f60002",
    "",
    "幹事をお願いできますか？",
    "",
};
const Lines kSecondMail = {
    "Date: Tue, 24 Dec 1996 20:45:03 +0900",
    "From: hanako@example.jp",
    "Subject: Re: ログの取り方",
    "X-UIDL: a1b2c3d4e5f60003",
    "",
    "うまくいきました。",
};

std::string Log() {
  Lines lines = {"Return-Path: <taro@example.com>",
                 "Received: from mail.example.com by pop.example.com"};
  lines.insert(lines.end(), kFirstMail.begin(), kFirstMail.end());
  lines.insert(lines.end(), {"Return-Path: <hanako@example.jp>",
                             "Received: from smtp.example.jp by pop.example.com"});
  lines.insert(lines.end(), kSecondMail.begin(), kSecondMail.end());
  lines.push_back("");
  return Join(lines);
}

// The footer of a mail on 1996-12-24 09:05:03, no USER set.
const std::string kFooter = kFooterHead + "[End of Mail]" + kCrLf;

TEST(MailE2eTest, AnswersAMailAndWritesANewOneToAnAddress) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Log());
  e2e.WriteFile("orben.cfg", EditorSettings(e2e));
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nn\n"
                              "r\n"       // the first mail
                              "w\n\n"     // answer it, write it
                              "\n"        // the second mail
                              "q\n"       // back to the main screen
                              "w\n0\nhanako@example.jp\nお礼\n\n\n"  // a new mail
                              "q\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);

  EXPECT_THAT(r, ShowsText("MAILの書き込み数はのべ 2 個あります。"));
  EXPECT_THAT(r, ShowsText("[    1/    2]\x1b[7m★メールです。★\x1b[m\n" + kFirstMail[0] + "\n"));
  EXPECT_THAT(r, ShowsText("[    2/    2]\x1b[7m★メールです。★\x1b[m\n" + kSecondMail[0] + "\n"));
  EXPECT_THAT(r, ShowsText("メールアドレス [RET]:END>"));

  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"),
                 "To: taro@example.com\r\nSubject: Re:忘年会の件\r\nCc: \r\nBcc: \r\n\r\n" +
                     Join(kFirstMail, ">") + kFooter + kEditorText +  //
                     "To: hanako@example.jp\r\nSubject: お礼\r\nCc: \r\nBcc: \r\n\r\n" + kBodyMark +
                     kFooter + kEditorText);
}

// The sample file of the examples folder.
TEST(MailSampleLogTest, SampleFileRunsFromTheHostMenu) {
  E2e e2e;
  e2e.CopyFile(E2e::SourcePath("examples/esemail.log"), "TEST.LOG");
  const E2eResult r = e2e.Run({"TEST.LOG"}, "\nn\nr\nq\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("MAILの書き込み数はのべ 4 個あります。"));
  EXPECT_THAT(r, ShowsText(" 4 書き込み中、重複 0 個。"));
  EXPECT_THAT(r, ShowsText("[    1/    4]\x1b[7m★メールです。★\x1b[m\nDate: Fri, 20 Dec 1996"));
}

}  // namespace
