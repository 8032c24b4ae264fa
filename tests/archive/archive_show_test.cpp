// orben-archive show, thread and list end to end: an article as the article
// display shows it with its parent, responses and logs; a thread as a tree
// across logs; the boards and a board's threads; a hostile post shown as
// text; the progress line of add on a terminal only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archive_e2e.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using ::testing::Not;

// A thread of four across two logs: #2 and #3 answer #1, #4 answers #3.
void AddThread(ArchiveE2e& archive) {
  // The "Re(n)" titles alone make the links. #3 is in another log than its parent #1, so the
  // thread can only be joined through the archive. #9 is on a board of its own and answers
  // nothing, which makes it a second thread.
  archive.WriteLog("one.log", KtLog({KtMessage{.number = 1, .date = "96/12/20 20:00:00", .title = "今日の天気"},
                                     KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 雪",
                                               .lines = {"雪でしたか。"}}}));
  archive.WriteLog("two.log",
                   KtLog({KtMessage{.number = 3, .handle = "ゆうき", .date = "96/12/21 10:00:00",
                                    .title = "Re(1) 晴れ", .lines = {"こちらは晴れでした。"}},
                          KtMessage{.number = 4, .handle = "たくみ", .date = "96/12/21 11:00:00",
                                    .title = "Re(3) 風", .lines = {"風邪をひかないように。"}},
                          KtMessage{.number = 9, .board = 5, .board_title = "趣味の部屋",
                                    .date = "96/12/22 11:00:00", .title = "切手", .lines = {"集めています。"}}}));
  // ASSERT_EQ needs a function that returns void. When it fails it leaves this helper only, and
  // the calling test goes on.
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log", "two.log"}).exit_code, 0);
}

std::string IdOf(const ArchiveE2e& archive, int number) {
  // Looks at the number alone, without board or host, so a test that uses it must give each
  // article a number of its own.
  return std::to_string(archive.Count("SELECT id FROM article WHERE number = " + std::to_string(number)));
}

TEST(ArchiveShowTest, ShowPrintsTheArticleItsParentItsResponsesAndItsLogs) {
  ArchiveE2e archive;
  AddThread(archive);
  const E2eResult r = archive.Run({"show", IdOf(archive, 3)});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  // The parent comes from one.log, but the last line names two.log only, since it lists the logs
  // that hold the article shown. The board is the default one of KtMessage.
  EXPECT_TEXT_EQ(r.screen, "Message  #   3 is from: USR00012 ゆうき\n"
                           "Time: 96/12/21 10:00:00 Sec     2: 雑談ボード\n"
                           "Subj: Re(1) 晴れ\n"
                           "\n"
                           "こちらは晴れでした。\n"
                           "\n"
                           "────────────────────────────────────────\n"
                           "レス元: " + IdOf(archive, 1) + "  1996-12-20 20:00  みずき  今日の天気\n"
                           "レス:   " + IdOf(archive, 4) + "  1996-12-21 11:00  たくみ  Re(3) 風\n"
                           "ログ:   two.log\n");
  // An article can be named by its message id as well as by its archive id. In this one the number
  // 3 comes first and the board 2 second.
  const E2eResult by_message_id = archive.Run({"show", "<3.2@kt.bbs.invalid>"});
  EXPECT_EQ(by_message_id.screen, r.screen);
  const E2eResult missing = archive.Run({"show", "12345"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(AsText(missing.errors), ShowsText("orben-archive: 12345 というアーティクルはありません。\n"));
}

TEST(ArchiveShowTest, ThreadPrintsTheWholeTreeAcrossLogsFromAnyOfItsArticles) {
  ArchiveE2e archive;
  AddThread(archive);
  // Asks from the deepest article, so the command has to climb from #4 over #3 to #1 before it can
  // print the tree. The star marks the article asked for, and #4 is indented one step further than
  // #3, its parent.
  const E2eResult r = archive.Run({"thread", IdOf(archive, 4)});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_TEXT_EQ(r.screen, "  " + IdOf(archive, 1) + "  1996-12-20 20:00  みずき  今日の天気\n"
                           "  ├ " + IdOf(archive, 2) + "  1996-12-20 21:00  みずき  Re(1) 雪\n"
                           "  └ " + IdOf(archive, 3) + "  1996-12-21 10:00  ゆうき  Re(1) 晴れ\n"
                           "*   └ " + IdOf(archive, 4) + "  1996-12-21 11:00  たくみ  Re(3) 風\n");
}

// An article whose date is no date takes the first id there is, never the
// 0 that names no article: its responses are linked to it, whether it was
// stored after them or before.
TEST(ArchiveShowTest, AnArticleWithoutADateIsTheParentOfItsResponses) {
  ArchiveE2e archive;
  archive.WriteLog("one.log", KtLog({KtMessage{.number = 4, .date = "96/12/21 11:00:00", .title = "Re(3) 風"}}));
  archive.WriteLog("two.log", KtLog({KtMessage{.number = 3, .date = "xx/yy/zz 10:00:00", .title = "日付なし"}}));
  archive.WriteLog("three.log", KtLog({KtMessage{.number = 1, .date = "xx/yy/zz 20:00:00", .title = "日付なし"},
                                       KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 雪"}}));
  // The order of the logs matters. #4 is stored before its parent #3, which comes with the second
  // log, while #1 is stored before its response #2, so links are tested in both directions.
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log", "two.log", "three.log"}).exit_code, 0);
  EXPECT_EQ(archive.Count("SELECT count(*) FROM article WHERE id = 0"), 0);
  // The two spaces after the id are part of the match: without them id 1 would also match the
  // start of id 12.
  EXPECT_THAT(archive.Run({"show", IdOf(archive, 4)}), ShowsText("レス元: " + IdOf(archive, 3) + "  "));
  EXPECT_THAT(archive.Run({"show", IdOf(archive, 2)}), ShowsText("レス元: " + IdOf(archive, 1) + "  "));
}

TEST(ArchiveShowTest, ListShowsTheBoardsOrTheThreadsOfOneBoard) {
  ArchiveE2e archive;
  AddThread(archive);
  const E2eResult boards = archive.Run({"list"});
  EXPECT_EQ(boards.exit_code, 0);
  // The count and the first and last day of board 2 are taken over both logs. Board 5 has one
  // article, so its two dates are the same.
  EXPECT_TEXT_EQ(boards.screen, "bbs  K  2    雑談ボード  4 件  1996-12-20 ～ 1996-12-21\n"
                                "bbs  K  5    趣味の部屋  1 件  1996-12-22 ～ 1996-12-22\n");
  const E2eResult threads = archive.Run({"list", "--board", "5"});
  EXPECT_TEXT_EQ(threads.screen, "  " + IdOf(archive, 9) + "  1996-12-22 11:00  みずき  切手\n");
  // A site that the archive does not hold gives an empty list.
  EXPECT_EQ(archive.Run({"list", "--site", "another"}).screen, "");
}

TEST(ArchiveShowTest, AHostilePostIsStoredAndShownAsText) {
  ArchiveE2e archive;
  // The NUL is added as a string of its own, because a std::string made from a plain literal would
  // end at it. ESC [2J would clear a terminal and 0x07 would ring its bell, if they were sent to
  // it as they are.
  const std::string hostile = std::string("<script>alert(1)</script>\"><img src=x onerror=alert(2)>") +
                              std::string(1, '\0') + "\x1b[2J\x07" + "&#x3C;end";
  archive.WriteLog("hostile.log", KtLog({KtMessage{.number = 1, .title = "<b>題</b>", .lines = {hostile}}}));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "hostile.log"}).exit_code, 0);
  // The query gives the truth value of the comparison for each row, not a number of rows. With one
  // article stored, 1 means that its text contains the NUL.
  EXPECT_EQ(archive.Count("SELECT instr(text, char(0)) > 0 FROM article"), 1) << "the NUL is kept";
  const E2eResult shown = archive.Run({"show", IdOf(archive, 1)});
  // Control characters are shown as a caret and the character 0x40 above them: 0x00 becomes ^@,
  // 0x1B becomes ^[ and 0x07 becomes ^G. The second bracket in "^[[2J" is the one from the post.
  // The entity &#x3C; is not decoded.
  EXPECT_THAT(shown, ShowsText("<script>alert(1)</script>\"><img src=x onerror=alert(2)>^@^[[2J^G&#x3C;end\n"));
  EXPECT_EQ(shown.screen.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.screen.find('\0'), std::string::npos);
  const std::vector<nlohmann::json> found = archive.SearchJson({"script"});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["title"], "<b>" + Utf8(u8"題") + "</b>");
  // The piece of text in a search result is printed by another command than show, so it needs the
  // same check. The output is not a terminal here, so no ESC for bold is expected either.
  const E2eResult line = archive.Run({"search", "onerror"});
  EXPECT_EQ(line.screen.find('\x1b'), std::string::npos);
  EXPECT_THAT(line, ShowsText("^@^[[2J^G"));
}

TEST(ArchiveShowTest, AddShowsItsProgressOnATerminalOnly) {
  ArchiveE2e archive;
  archive.WriteLog("large.log", LargeKtLog(20000));
  const E2eResult plain = archive.Run({"add", "--host", "k", "large.log"});
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(plain.errors, "");
  // A second, empty archive is used because the last line expects all 20000 articles to be new,
  // and the first archive already holds them.
  ArchiveE2e terminal;
  terminal.WriteLog("large.log", LargeKtLog(20000));
  const E2eResult r = terminal.RunOnTerminal("add --host k large.log");
  EXPECT_EQ(r.exit_code, 0);
  // The carriage return and ESC [K go back to the start of the line and erase it, so each state of
  // the progress replaces the one before. The final summary starts with the same sequence and so
  // takes the place of the progress line.
  EXPECT_THAT(r, ShowsText("\r\x1b[Kログ 1/1  "));
  EXPECT_THAT(r, ShowsText(" 件  "));
  EXPECT_THAT(r, ShowsText("\r\x1b[Klarge.log: [K] KTBBS/KTCBBS (KTモード)、新規 20000 件"));
}

}  // namespace
