// Reading a made-up KTBBS log through the built program: the host menu's
// "k", the main screen, the reader loop with its navigation, the thread
// list, the read pointer setting and cutting articles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/reader_test_support.h"
#include "support/e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"

namespace {

using reader_test::Count;
using reader_test::ShownPositions;

// After finishing the log's seven messages stand in this table order:
//   1 mail from ゆうき (96/12/23)
//   2 #1001 root on 雑談ボード (96/12/19), 3 #1002 (96/12/19), 4 #1003 (96/12/21)
//   5 #1004 root without responses (96/12/22)
//   6 #2001 root on 技術ボード (96/12/18), 7 #2002 (96/12/23)
constexpr std::string_view kLog = "reader_kt.log";

const std::string kResponsePrompt = "KT Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >";
// Typed answers do not appear in the captured screen, so a prompt runs straight into the next
// output. This string therefore matches only where an answer at the reader prompt led directly
// back to the main screen.
const std::string kMainMenuAfterPrompt = kResponsePrompt + "\n★メインです。★\n";

// Title screen, host menu "k"; then the main-screen answers, then "q" twice.
std::string Script(const std::string& main_screen_answers) {
  // The leading Enter passes the title screen. Every answer must carry its own newline, and the
  // answers must end on the main screen: the two closing "q" lines leave that screen and then the
  // host menu, so a script still inside the reader would spend one of them there.
  return "\nk\n" + main_screen_answers + "q\nq\n";
}

// googletest builds a new fixture for each test, so tests do not share files, while several Run
// calls within one test work in the same folder.
class ReaderE2eTest : public ::testing::Test {
 protected:
  // The name matters beyond the command line: cut articles are expected as TEST.0, TEST.1 and so
  // on, after the log's base name.
  ReaderE2eTest() { e2e.CopyFixture(std::string(kLog), "TEST.LOG"); }

  // A wrong exit code is reported with EXPECT because ASSERT macros cannot be used in a function
  // that returns a value; the caller still gets the result and goes on with its own checks.
  E2eResult Run(const std::string& main_screen_answers) {
    E2eResult r = e2e.Run({"TEST.LOG"}, Script(main_screen_answers));
    EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
    return r;
  }

  E2e e2e;
};

TEST_F(ReaderE2eTest, WalksTheUnreadArticlesWithEnterSBackListAndReread) {
  // "s" at 3 passes over 4, the other response of the same topic, and lands on 5. "b" then goes to
  // the position before 5 in the table, which is 4, not to the article shown before it.
  E2eResult r = Run("r\n"
                    "\n"      // 1 -> 2
                    "\n"      // 2 -> its first response 3
                    "s\n"     // 3 -> the next topic 5
                    "b\n"     // 5 -> 4
                    "i\n7\n"  // the list: 7
                    "r\n"     // 7 again
                    "b\n"     // 6
                    "\n"      // 7
                    "\n");    // past the last: the main screen
  EXPECT_EQ(ShownPositions(r.screen), (std::vector<int>{1, 2, 3, 5, 4, 7, 7, 6, 7}));

  EXPECT_THAT(r, ShowsText("\x1b[2J\x1b[H[    1/    7]\x1b[7m★メールです。★\x1b[m\n"
                           "Private Message from: USR00034 ゆうき to: USR00012 みずき\n"
                           "Time: 96/12/23 08:15:00\n"
                           "Subj: 忘年会の件\n"
                           "みずきさん、忘年会の場所が決まりました。\n"
                           "駅前の店です。\n"
                           "[RET]次の話題 [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る\n"));
  // What Enter does is named by article kind: the next topic for the mail, the responses for a
  // topic that has some, the next article for a response.
  EXPECT_THAT(r, ShowsText("\x1b[2J\x1b[H[    2/    7]\x1b[7m★ベースノートです。(雑談ボード)★\x1b[m\n"
                           "Message  #1001 is from: USR00012 みずき\n"
                           "Time: 96/12/19 21:30:05 Sec     1: 雑談ボード\n"
                           "Subj: 今年の冬は寒い\n"
                           "今年はずいぶん冷えますね。\n"
                           "みなさんお元気ですか。\n"
                           "レスが 2 個付いてます。\n"
                           "[RET]レス読む [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る\n"
                           "[o]移動レス [i]一覧 [#]編集 [c]切り出し [z]ボスが来た [q]メイン\n"
                           "\n" + kResponsePrompt));
  EXPECT_THAT(r, ShowsText(
                     "\x1b[2J\x1b[H[    3/    7]\x1b[7m★雑談ボードの #0 に対するレス(#1)です。★\x1b[m\n"
                     "Message  #1002 is from: USR00056 たかし\n"));
  EXPECT_THAT(r, ShowsText("[    7/    7]\x1b[7m★技術ボードの #0 に対するレス(#1)です。★\x1b[m\n"
                           "Message  #2002 is from: USR00012 みずき\n"
                           "Time: 96/12/23 09:00:00 Sec     3: 技術ボード\n"
                           "Subj: Re(2001) モデムの設定\n"
                           "初期化コマンドを見直してみてください。\n"
                           "ATZ のあとに &F を試すとよいです。\n"
                           "[RET]次の書込 "));

  // The thread list, with the shown article (4) in reverse video.
  EXPECT_THAT(r, ShowsText(
                     "\x1b[2J\x1b[H書き込み一覧：左の番号を選んで下さい。 Setseq=96/12/18 10:00:00\n" +
                     std::string(64, '-') + "\n"
                     "  1:Bord#   0 #   1「忘年会の件」 by.ゆうき\n"
                     "  2:Bord#   1 #1001「今年の冬は寒い」 by.みずき\n"
                     "  3: L_Res  1 #1002「Re(1001) 今年の冬は寒い」 by.たかし\n"
                     "\x1b[7m  4: L_Res  2 #1003「Re(1001) 今年の冬は寒い」 by.ゆうき\n"
                     "\x1b[m  5:Bord#   1 #1004「お正月の予定」 by.はるか\n"
                     "  6:Bord#   3 #2001「モデムの設定」 by.たかし\n"
                     "  7: L_Res  1 #2002「Re(2001) モデムの設定」 by.みずき\n"
                     "どの書き込みを読みますか？ [Ret]:more [1]-[7] [0]:END>"));

  // Only the last Enter, given at article 7, may return to the main screen; a second match would
  // mean the walk had left the reader early.
  EXPECT_EQ(Count(r.screen, kMainMenuAfterPrompt), 1);
  EXPECT_EQ(e2e.Files(), std::vector<std::string>{"TEST.LOG"});
}

TEST_F(ReaderE2eTest, QLeavesTheReaderAndNothingUnreadReturnsAtOnce) {
  // The newest article is from 96/12/23, so a pointer at 97/01/01 leaves nothing unread and the
  // second "r" shows no article.
  E2eResult r = Run("r\nq\n"
                    "s\n0\n97/01/01 00:00:00\n"  // after every article
                    "r\n");
  EXPECT_EQ(ShownPositions(r.screen), std::vector<int>{1});
  EXPECT_THAT(r, ShowsText("リードポインタを 97/01/01 00:00:00 に設定します。\n"
                           "\n★メインです。★\n"
                           "[w]書き込む [r]レス書き [s]ﾘｰﾄﾞﾎﾟｲﾝﾀの設定 [#]ｱｯﾌﾟﾃｷｽﾄの編集\n"
                           "[z]ボスが来た [q]メニューに戻る\n"
                           "\n"
                           "KT Main (R,S,W,#,Q) >\n★メインです。★"));
}

TEST_F(ReaderE2eTest, TheReadPointerDecidesWhatIsUnread) {
  // The last Enter of each "r" line is answered at article 7 and leaves the reader, so the next
  // "s" reaches the main screen.
  E2eResult r = Run("s\n1\n"                    // the log's read pointer
                    "r\n\n\n\n\n\n\n"            // six articles
                    "s\n0\n96/12/23 00:00:00\n"  // typed
                    "r\n\n\n\n");                // three articles
  // With the pointer at 96/12/20, article 3 (96/12/19) is skipped, yet the older topics 2 and 6
  // are shown because their responses 4 and 7 are unread. At 96/12/23 00:00:00 the mail of 08:15
  // and response 7 remain, and 7 again brings its topic 6 along.
  EXPECT_EQ(ShownPositions(r.screen), (std::vector<int>{1, 2, 4, 5, 6, 7, 1, 6, 7}));
  EXPECT_THAT(r, ShowsText("KT Main (R,S,W,#,Q) >"
                           " 1 96/12/20 00:00:00\n"
                           " 2 96/12/18 10:00:00\n"
                           "現在のリードポインタは96/12/18 10:00:00 です。\n"
                           "どの時間にリードポインタをずらしますか？ [1] - [2] [0]:自由設定 >"
                           "リードポインタを 96/12/20 00:00:00 に設定します。\n"));
  // The pointer chosen in the first round is now reported as the current one, so the setting lasts
  // between visits to the reader.
  EXPECT_THAT(r, ShowsText("現在のリードポインタは96/12/20 00:00:00 です。\n"
                           "どの時間にリードポインタをずらしますか？ [1] - [2] [0]:自由設定 >"
                           "リードポインタを入力して下さい。\n"
                           "例:95/04/29 12:34:56\n"
                           "  >リードポインタを 96/12/23 00:00:00 に設定します。\n"));
}

// A second host run reads the log again: the read pointer moved in the first
// is gone, so the first article is unread again; the cut count of the run
// goes on over both.
TEST_F(ReaderE2eTest, EachHostRunReadsTheLogAnewWhileTheRunCountsOn) {
  E2eResult r = Run("r\nc\n\nq\n"                // cut the first article
                    "s\n0\n97/01/01 00:00:00\n"  // nothing unread any more
                    "q\nk\n"                     // the host menu, the same host again
                    "r\nc\n\nq\n");              // the first article is unread again
  EXPECT_EQ(ShownPositions(r.screen), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(Count(r.screen, "書き込み数のチェックをします。\n"), 2);
  EXPECT_THAT(r, ShowsText("カットアーティクルファイル名 : TEST.1\n"));
  EXPECT_THAT(r, ShowsText("アーティクル総切り出し数‥‥  2個です。\n"));
}

const std::string kMailArticle =
    "Private Message from: USR00034 ゆうき to: USR00012 みずき\r\n"
    "Time: 96/12/23 08:15:00\r\n"
    "Subj: 忘年会の件\r\n"
    "みずきさん、忘年会の場所が決まりました。\r\n"
    "駅前の店です。\r\n";
// A cut file holds the article with CR LF line ends and without the screen's additions: no
// position banner and no line counting the responses.
const std::string kFirstTopic =
    "Message  #1001 is from: USR00012 みずき\r\n"
    "Time: 96/12/19 21:30:05 Sec     1: 雑談ボード\r\n"
    "Subj: 今年の冬は寒い\r\n"
    "今年はずいぶん冷えますね。\r\n"
    "みなさんお元気ですか。\r\n";

TEST_F(ReaderE2eTest, CutsArticlesIntoNumberedFilesAndNeverOverwritesOne) {
  // The Enter after each "c" answers the pause that follows a cut, and the same article is then
  // drawn again, which is why 1 and 2 each appear twice. The second Enter after the first cut
  // moves on to 2.
  E2eResult r = Run("r\nc\n\n\nc\n\nq\n");
  EXPECT_EQ(ShownPositions(r.screen), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_THAT(r, ShowsText(kResponsePrompt +
                           "この書き込みを切り出します。\n"
                           "カットアーティクルファイル名 : TEST.0\n"
                           "書き込みを切り出しました。\n"
                           "【リターンキーを押して下さい】\x1b[2J\x1b[H[    1/    7]"));
  EXPECT_THAT(r, ShowsText("カットアーティクルファイル名 : TEST.1\n"));
  EXPECT_THAT(r, ShowsText("アーティクル総切り出し数‥‥  2個です。\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.0"), kMailArticle);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.1"), kFirstTopic);

  // A second session in the same folder goes on after the files that exist.
  E2eResult again = Run("r\nc\n\nq\n");
  EXPECT_THAT(again, ShowsText("カットアーティクルファイル名 : TEST.2\n"));
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.0"), kMailArticle);
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.1"), kFirstTopic);
  // Cutting the mail again gives a new file with the same content as TEST.0; the number depends on
  // the files present, not on the article.
  EXPECT_TEXT_EQ(e2e.ReadFile("TEST.2"), kMailArticle);
  EXPECT_EQ(e2e.Files(), (std::vector<std::string>{"TEST.0", "TEST.1", "TEST.2", "TEST.LOG"}));
}

}  // namespace
