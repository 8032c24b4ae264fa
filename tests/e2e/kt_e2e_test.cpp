// KT host runs of the built program: a KTBBS and a KTCBBS session read
// through the host menu ("k") to the main screen and back out ("q", "q"), and
// small sessions read and answered, whose UpText must hold exactly the host's
// command lines, the quoted article and the footer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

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
  EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.errors);
  const std::string run = HostRun(r.screen);
  EXPECT_EQ(run.substr(0, counted.size()), counted);
  EXPECT_THAT(AsText(run), ShowsText(prompt));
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

// A board-list line: number in 1-4, id in 7-15, title in 16-48, status from 50.
std::string BoardListLine(std::string_view number, std::string_view id, std::string_view title,
                          std::string_view status) {
  std::string line = std::string(4 - number.size(), ' ') + std::string(number) + "  " + std::string(id);
  line.resize(15, ' ');
  line += title;
  line.resize(49, ' ');
  return line + std::string(status);
}

const Lines kMail = {
    "Private Message from: USR00034 ゆうき to: GUEST042 ひなた",
    "Time: 96/12/22 08:15:00",
    "Subj: 忘年会の件",
    "",
    " 幹事をお願いできますか？",
};
const Lines kRoot = {
    "Message  #1230 is from: USR00012 みずき",
    "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード",
    "Subj: 今日の天気",
    "",
    " 今日は一日中雪でした。",
    "",
};
const Lines kResponse = {
    "Message  #1231 is from: USR00034 ゆうき",
    "Time: 96/12/20 23:31:02 Sec     2: 雑談ボード",
    "Subj: Re(1230) 今日の天気",
    "",
    " こちらは晴れていましたよ。",
    "",
};

// A KTBBS session: the mail, the read-pointer line, the board list entry and
// the thread, each article ended by a line of the host.
std::string KtLog() {
  Lines lines = {"BMAIL (1 通のメールが届いています)"};
  for (const Lines& part : {kMail, Lines{"削除しますか？ (Y/N) > N", "",
                                         "日付が 96/12/20 21:44:10 以降の記事を読みます",
                                         BoardListLine("2", "CHAT", "雑談ボード", "検索中")},
                            kRoot, kResponse}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"検索終了しました。", "NO CARRIER"});
  return Join(lines);
}

// The footer of a KT post on 1996-12-24 09:05:03, no USER set.
const std::string kFooter = kFooterHead + "." + kCrLf + "S" + kCrLf;

// orben.cfg with the stand-in editor and options 287.
void WriteSettings(const E2e& e2e) { e2e.WriteFile("orben.cfg", EditorSettings(e2e)); }

TEST(KtE2eTest, ReadsAndAnswersAMailAndAResponse) {
  E2e e2e;
  e2e.WriteFile("TEST.LOG", KtLog());
  WriteSettings(e2e);
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nk\n"
                              "r\n"          // the mail
                              "w\n\n"        // answer it, write it
                              "\n\n"         // the message, its response
                              "w\n\n"        // answer it, write it
                              "q\n"          // back to the main screen
                              "w\n0\nUSR00099\nはじめまして\n\n\n"  // a new mail
                              "q\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("KTの書き込み数はのべ 3 個あります。"));
  EXPECT_THAT(r, ShowsText("[    1/    3]\x1b[7m★メールです。★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("[    3/    3]\x1b[7m★雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n"));
  // KTBBS asks no title.
  EXPECT_THAT(r, Not(ShowsText("何も入れないと、元のタイトルになります。")));

  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"),
                 "em\r\nUSR00034\r\n0\r\nRe:忘年会の件\r\ny\r\n" + Join(kMail, ">") + kFooter +
                     kEditorText +  //
                     "er\r\n2\r\n1231\r\ny\r\n" +
                     "【『 Re(1230) 今日の天気 』by ゆうき さんに対して】\r\n" + kBodyMark +
                     Join(kResponse, ">") + kFooter + kEditorText +  //
                     "em\r\nUSR00099\r\n0\r\nはじめまして\r\ny\r\n" + kBodyMark + kFooter +
                     kEditorText);
}

// A KTCBBS session refuses mail from the reader, puts a blank before board
// titles from date lines, and asks for a response's title.
TEST(KtE2eTest, KtcRefusesMailAndAnswersWithItsOwnLines) {
  Lines lines = {"MAIN Command> R", "日付が 96/12/20 21:44:10 以降の記事を読みます"};
  for (const Lines& part : {kRoot, kResponse, Lines{"読み終わりました。", "MAIN Command> E"}, kMail}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  lines.insert(lines.end(), {"command (?=Help) > G", "NO CARRIER"});
  E2e e2e;
  e2e.WriteFile("TEST.LOG", Join(lines));
  WriteSettings(e2e);
  const E2eResult r = e2e.Run({"TEST.LOG"},
                              "\nk\n"
                              "r\n"          // the mail
                              "w\nm\n"       // both refused; the mail is shown again
                              "\n\n"         // the message, its response
                              "w\n\n\n"      // answer it, keep the title, write it
                              "q\nq\nq\n");
  ASSERT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
  EXPECT_THAT(r, ShowsText("KTCの書き込み数はのべ 3 個あります。"));
  EXPECT_THAT(r, ShowsText("KTCBBS or IRIS(彩)/彩姫 ログではメールを書けません。\n"));
  EXPECT_THAT(r, ShowsText("KTCBBS or IRIS(彩)/彩姫ログではメールを書けません。\n"));
  EXPECT_THAT(r, ShowsText("[    2/    3]\x1b[7m★ベースノートです。( 雑談ボード)★\x1b[m\n"));
  EXPECT_THAT(r,
              ShowsText("[    3/    3]\x1b[7m★ 雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n"));
  EXPECT_THAT(r, ShowsText("     何も入れないと、元のタイトルになります。\n"));

  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"),
                 std::string("e\r\n2\r\nRe:1231)Re(1230) 今日の天気\r\ny\r\n") +
                     "【『 Re(1230) 今日の天気 』by ゆうき さんに対して】\r\n" + kBodyMark +
                     Join(kResponse, ">") + kFooter + kEditorText);
}

}  // namespace
