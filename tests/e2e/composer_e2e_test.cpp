// Writing through the whole program on a small KTBBS log: a mail reply, a
// response, a moved post, a cancelled post, a new board post and a new mail,
// each through a stand-in editor, and the UpText they leave, byte for byte.
//
// The log (fixtures/composer_kt.log) holds two messages on board 1 (雑談ボード,
// id CHAT), #1001 and its response #1002, a mail from USR00056, and a board
// list that names board 3 (TECH). Every article is unread; the reader shows
// the mail first, then #1001.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

const std::string kSettings = "SET USER=みずき\r\n";
const std::string kEarlierPost = "ew\r\n1\r\n前回の書き込み\r\ny\r\n.\r\nS\r\n";
const std::string kUserText = "本文です。\r\n";

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const std::string kBodyMarks = Lines({std::string(39, ' ') + "▽", "（ここから本文です）"});
const std::string kHeader1001 = Lines({"【『 今年の漢字 』by みずき さんに対して】"});

// The footer on 1996-12-24 09:05:03 with the default options, then what the
// stand-in editor added.
const std::string kFooter =
    Lines({std::string(21, ' ') + "Christmas ORBEN ver 0.ぬらめ written in 1996/12/24 9:5:3.",
           std::string(72, ' ') + "みずき", std::string(39, ' ') + "△", ".", "S"}) +
    kUserText;

const std::string kQuotedMail = Lines({
    ">Private Message from: USR00056 たかし to: USR00012 みずき",
    ">Time: 96/12/23 10:00:00",
    ">Subj: 忘年会の件",
    ">来週の忘年会、出られますか。",
});
const std::string kQuoted1001 = Lines({
    ">Message  #1001 is from: USR00012 みずき",
    ">Time: 96/12/21 21:30:05 Sec     1: 雑談ボード",
    ">Subj: 今年の漢字",
    ">今年の漢字は何でしょう。",
});

std::string Script(const std::vector<std::string>& answers) {
  std::string out;
  for (const std::string& answer : answers) out += answer + "\n";
  return out;
}

class ComposerE2eTest : public ::testing::Test {
 protected:
  ComposerE2eTest() {
    e2e.CopyFixture("composer_kt.log", "TEST.LOG");
    std::string editor = e2e.MakeAppendingEditor("editor.sh", kUserText);
    e2e.WriteFile("orben.cfg", "SET EDIT=" + editor + "\r\n" + kSettings);
  }
  E2e e2e;
};

TEST_F(ComposerE2eTest, EveryKindOfWritingEndsInTheUpText) {
  e2e.WriteFile("TEST.UPT", kEarlierPost + "\x1a");
  E2eResult r = e2e.Run({"TEST.LOG"}, Script({
      "", "k", "r",
      "m", "",                       // mail reply to the mail's sender
      "",                            // on to #1001
      "w", "y",                      // response to #1001
      "o", "3", "続き", "", "",      // #1001 moved to board 3 with a keyword
      "w", "n",                      // a response turned down at the end
      "q",
      "w", "3", "新しい話題", "", "",           // new post on board 3
      "w", "0", "USR00034", "こんにちは", "", "",  // new mail
      "q", "q",
  }));

  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TEXT_EQ(
      e2e.ReadFile("TEST.UPT"),
      kEarlierPost +
      Lines({"em", "USR00056", "0", "Re:忘年会の件", "y"}) + kQuotedMail + kFooter +
      Lines({"er", "1", "1001", "y"}) + kHeader1001 + kBodyMarks + kQuoted1001 + kFooter +
      Lines({"ew", "3", "CHATより移動＞続き", "y"}) + kHeader1001 + kBodyMarks + kQuoted1001 +
          kFooter +
      Lines({"ew", "3", "新しい話題", "y"}) + kBodyMarks + kFooter +
      Lines({"em", "USR00034", "0", "こんにちは", "y"}) + kBodyMarks + kFooter);
  EXPECT_THAT(r, ShowsText("書き込みをやめました。\n"));
  EXPECT_THAT(r, ShowsText("書き込み数‥‥‥‥‥‥‥‥‥  5個です。\n"));
  for (const char* work_file : {"temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta"}) {
    EXPECT_FALSE(e2e.Exists(work_file)) << work_file;
  }
}

TEST_F(ComposerE2eTest, MovedPostMarksTheBoardItComesFrom) {
  E2eResult r = e2e.Run({"TEST.LOG"}, Script({"", "k", "r", "", "o", "100", "q", "q", "q"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_THAT(r, ShowsText("\x1b[2J\x1b[H 0)<MAIL>メール\n\x1b[7m 1)<CHAT>雑談ボード\n\x1b[m 2)<>\n"));
  EXPECT_FALSE(e2e.Exists("TEST.UPT"));
}

TEST_F(ComposerE2eTest, CancelledPostLeavesTheUpTextUntouched) {
  const std::string before = kEarlierPost + "\x1a";
  e2e.WriteFile("TEST.UPT", before);
  E2eResult r = e2e.Run({"TEST.LOG"}, Script({
      "", "k", "r", "", "w", "no", "q",
      "w", "3", "題名", "n",  // turned down at the title
      "q", "q",
  }));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), before);
  EXPECT_THAT(r, ShowsText("書き込みをやめました。\n"));
  EXPECT_THAT(r, ShowsText("書き込むのをやめます。\n"));
  EXPECT_THAT(r, ShowsText("書き込み数‥‥‥‥‥‥‥‥‥  0個です。\n"));
}

}  // namespace
