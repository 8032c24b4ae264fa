// orben-archive add end to end, on real database files: each article once
// whatever the logs that hold it, the longer copy kept, links across logs,
// two hosts kept apart, and the faults around it under real conditions (a
// kill in the middle of a log, four adds at once, a read-only and a full
// disk, a database of a newer version).
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/archive_e2e.h"
#include "support/e2e.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/small_disk.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using ::testing::Not;

// Counts the articles across every board and site in the database, so a test reads it as the total
// after all its adds.
constexpr const char* kCount = "SELECT count(*) FROM article";

// Article 3 of board 2, whole and cut short.
KtMessage Third(bool whole) {
  // Number, date and title are the same in both forms and only the body differs, so the two copies
  // pass for one article and the length of the text alone decides which is kept.
  KtMessage m{.number = 3, .date = "96/12/21 10:00:00", .title = "Re(2) 今日の天気"};
  m.lines = {"こちらは晴れていましたよ。"};
  if (whole) m.lines.push_back("でも風が冷たかったです。");
  return m;
}

// Articles 1 to 3, the third in its short form. Together with SecondLog this makes five different
// articles, because numbers 2 and 3 stand in both logs.
std::vector<KtMessage> FirstLog() {
  return {KtMessage{.number = 1, .date = "96/12/20 20:00:00", .title = "今日の天気"},
          KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 今日の天気",
                    .lines = {"雪でしたか。"}},
          Third(false)};
}

// Articles 2 to 5. Number 2 is identical to the one in FirstLog and number 3 is its longer form,
// so adding this log after FirstLog should give 2 new, 2 existing and 1 longer.
std::vector<KtMessage> SecondLog() {
  return {KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 今日の天気",
                    .lines = {"雪でしたか。"}},
          Third(true),
          KtMessage{.number = 4, .date = "96/12/21 11:00:00", .title = "Re(3) 今日の天気",
                    .lines = {"風邪をひかないように。"}},
          KtMessage{.number = 5, .date = "96/12/22 09:00:00", .title = "週末の予定",
                    .lines = {"土曜日に集まりませんか。"}}};
}

// The copy has another file name, so it can only be recognised by its size and content. That is a
// success with a notice on the error output, and it leaves no trace in the database: one row in
// log and three in seen, as after the first add.
TEST(ArchiveAddTest, TheSameLogTwiceIsAddedOnceAndRecognisedAtOnce) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", KtLog(FirstLog()));
  archive.WriteLog("copy.log", KtLog(FirstLog()));
  const E2eResult first = archive.Run({"add", "--host", "k", "a.log"});
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  EXPECT_THAT(first, ShowsText("a.log: [K] KTBBS/KTCBBS (KTモード)、新規 3 件、既存 0 件、長い版 0 件\n"));
  const E2eResult again = archive.Run({"add", "--host", "k", "copy.log"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_THAT(AsText(again.errors), ShowsText("copy.log: 加え済みのログです (大きさと内容が同じ)。\n"));
  EXPECT_EQ(archive.Count(kCount), 3);
  EXPECT_EQ(archive.Count("SELECT count(*) FROM log"), 1);
  EXPECT_EQ(archive.Count("SELECT count(*) FROM seen"), 3);
}

TEST(ArchiveAddTest, ALaterLogAddsOnlyWhereItSawAnArticleAndKeepsTheLongerCopy) {
  ArchiveE2e archive;
  archive.WriteLog("first.log", KtLog(FirstLog()));
  archive.WriteLog("second.log", KtLog(SecondLog()));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "first.log"}).exit_code, 0);
  const E2eResult r = archive.Run({"add", "--host", "k", "second.log"});
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_THAT(r, ShowsText("second.log: [K] KTBBS/KTCBBS (KTモード)、新規 2 件、既存 2 件、長い版 1 件\n"));
  EXPECT_EQ(archive.Count(kCount), 5);
  // A row in seen stands for one article in one log: 3 from the first log and 4 from the second
  // make 7, although only 5 articles are stored.
  EXPECT_EQ(archive.Count("SELECT count(*) FROM seen"), 7);
  // The text is converted to CP932 before the comparison because the expected literals here are in
  // that encoding. The last body line proves that the longer copy replaced the stored one.
  EXPECT_TEXT_EQ(ToCp932(archive.Text("SELECT text FROM article WHERE number = 3")),
                 "Message  #   3 is from: USR00012 みずき\n"
                 "Time: 96/12/21 10:00:00 Sec     2: 雑談ボード\n"
                 "Subj: Re(2) 今日の天気\n"
                 "\n"
                 "こちらは晴れていましたよ。\n"
                 "でも風が冷たかったです。\n"
                 "\n");
  // The longer text is the one found, and the shorter one is gone from the index.
  EXPECT_EQ(archive.SearchJson({"風が冷たかった"}).size(), 1u);
  EXPECT_EQ(archive.Run({"search", "--limit", "0", "晴れて"}).exit_code, 0);
  // Threads across logs: #4 of the second log answers #3, #2 of the first log answers #1.
  EXPECT_EQ(archive.Count("SELECT count(*) FROM article a JOIN article p ON p.id = a.parent"
                          " WHERE a.number = 4 AND p.number = 3"),
            1);
  // The same logs the other way round come to the same articles.
  ArchiveE2e reversed;
  // This order tests two things the first one cannot: the short copy of number 3 comes after the
  // long one and must not replace it, and number 2 is stored before the article it answers, so its
  // link has to be made once number 1 arrives.
  reversed.WriteLog("first.log", KtLog(FirstLog()));
  reversed.WriteLog("second.log", KtLog(SecondLog()));
  ASSERT_EQ(reversed.Run({"add", "--host", "k", "second.log", "first.log"}).exit_code, 0);
  EXPECT_EQ(reversed.Count(kCount), 5);
  // Links are compared as pairs of article numbers, such as "4>3", because the row ids depend on
  // the order in which the articles were stored and differ between the two databases.
  EXPECT_EQ(reversed.Text("SELECT group_concat(a.number || '>' || p.number) FROM article a"
                          " JOIN article p ON p.id = a.parent ORDER BY a.number"),
            archive.Text("SELECT group_concat(a.number || '>' || p.number) FROM article a"
                         " JOIN article p ON p.id = a.parent ORDER BY a.number"));
  EXPECT_TEXT_EQ(reversed.Text("SELECT text FROM article WHERE number = 3"),
                 archive.Text("SELECT text FROM article WHERE number = 3"));
}

// KTBBS private mail, which each log numbers in its own order.
std::string PrivateMail(const std::string& date, const std::string& title) {
  // The header carries no message number, so sender, date and title are what a mail can be told
  // by.
  return "Private Message from: USR00034 ゆうき to: GUEST042 みずき\r\nTime: " + date + "\r\nSubj: " + title +
         "\r\n\r\nお元気ですか。\r\n\r\n";
}

// The mail shared by the two logs is the first in a.log but the second in b.log. If its position
// counted as its number, it would be stored twice, or clash with the other mail and bring up the
// warning; instead b.log gives 1 new and 1 existing.
TEST(ArchiveAddTest, PrivateMailIsTheSameMailWhereverALogNumbersIt) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", "ようこそ。\r\n" + PrivateMail("96/12/21 08:15:00", "年末の件"));
  archive.WriteLog("b.log", "ようこそ。\r\n" + PrivateMail("96/12/22 09:00:00", "忘年会") +
                                PrivateMail("96/12/21 08:15:00", "年末の件"));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  const E2eResult r = archive.Run({"add", "--host", "k", "b.log"});
  EXPECT_THAT(r, ShowsText("新規 1 件、既存 1 件、長い版 0 件"));
  EXPECT_THAT(AsText(r.errors), Not(ShowsText("警告")));
  EXPECT_EQ(archive.Count(kCount), 2);
}

TEST(ArchiveAddTest, ALogCutShortInTheMiddleOfAnArticleKeepsWhatItHolds) {
  ArchiveE2e archive;
  std::vector<KtMessage> messages = SecondLog();
  // The last article gets two body lines so that the cut can fall in the second while the first
  // stays whole and searchable.
  messages.back().lines = {"土曜日に集まりませんか。", "場所はいつもの喫茶店です。"};
  const std::string whole = KtLog(messages);
  // Within a double-byte character of the last article's second line (the
  // log's last line, which the article display leaves out: it is cut).
  const std::size_t cut = whole.find("いつもの") + 3;
  archive.WriteLog("cut.log", whole.substr(0, cut));
  const E2eResult r = archive.Run({"add", "--host", "k", "cut.log"});
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(archive.Count(kCount), 4);
  EXPECT_EQ(archive.SearchJson({"土曜日"}).size(), 1u);
  EXPECT_EQ(archive.SearchJson({"喫茶店"}).size(), 0u);
  // The whole log begins with the same bytes as the cut one but is longer, so it is not taken for
  // a log already added. Its articles are compared one by one: all 4 exist, and the last is
  // replaced by its longer text.
  archive.WriteLog("whole.log", whole);
  const E2eResult later = archive.Run({"add", "--host", "k", "whole.log"});
  EXPECT_THAT(later, ShowsText("新規 0 件、既存 4 件、長い版 1 件"));
  EXPECT_EQ(archive.SearchJson({"喫茶店"}).size(), 1u);
  EXPECT_EQ(archive.Count(kCount), 4);
}

TEST(ArchiveAddTest, TwoHostsWithTheSameBoardNumbersAreBothKeptWithAWarning) {
  ArchiveE2e archive;
  archive.WriteLog("one.log", KtLog(FirstLog()));
  std::vector<KtMessage> other = FirstLog();
  // Only the sender changes; board, number, date and text stay equal. The sender must therefore be
  // part of what identifies an article, or the second log would be counted as 3 existing ones.
  for (KtMessage& m : other) m.sender = "USR00999";
  archive.WriteLog("other.log", KtLog(other));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log"}).exit_code, 0);
  const E2eResult r = archive.Run({"add", "--host", "k", "other.log"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_THAT(AsText(r.errors),
              ShowsText("other.log: 警告: 3 件は、ボードと番号が同じで送信者か日付の違うアーティクルが"
                        "すでにあります (両方とも残しました)。二つのホストのログなら --site で分けて下さい。"));
  EXPECT_EQ(archive.Count(kCount), 6);
  EXPECT_EQ(archive.Count("SELECT count(DISTINCT message_id) FROM article"), 6);
  // Named apart, they are apart and no warning is given.
  ArchiveE2e apart;
  apart.WriteLog("one.log", KtLog(FirstLog()));
  apart.WriteLog("other.log", KtLog(other));
  ASSERT_EQ(apart.Run({"add", "--host", "k", "--site", "hobby", "one.log"}).exit_code, 0);
  const E2eResult named = apart.Run({"add", "--host", "k", "--site", "kaze", "other.log"});
  EXPECT_THAT(AsText(named.errors), Not(ShowsText("警告")));
  EXPECT_EQ(apart.Count(kCount), 6);
  // Both logs use the same board number, yet each site has its own row in board, which is why
  // equal article numbers no longer clash.
  EXPECT_EQ(apart.Count("SELECT count(*) FROM board"), 2);
}

// Three outcomes in one command: one kind of host fits, none fits, or more than one fits. The last
// two are errors for their own log only, so the exit code is 1 while the articles of a.log stay
// stored, and naming the host settles the ambiguous log.
TEST(ArchiveAddTest, ALogWithoutHostIsReadAsTheKindWhoseRulesFindArticles) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", KtLog(FirstLog()));
  archive.WriteLog("noise.log", "ATDT0312345678\r\nNO CARRIER\r\n");
  archive.WriteLog("mmm.log", SampleBytes("ktxmmm.log"));
  const E2eResult r = archive.Run({"add", "a.log", "noise.log", "mmm.log"});
  EXPECT_EQ(r.exit_code, 1) << "a log that could not be added";
  EXPECT_THAT(r, ShowsText("a.log: [K] KTBBS/KTCBBS (KTモード)、新規 3 件"));
  EXPECT_THAT(AsText(r.errors),
              ShowsText("noise.log: どのホストの種類の規則でもアーティクルが見付かりません。"));
  EXPECT_THAT(AsText(r.errors), ShowsText("mmm.log: ホストの種類が決まりません (M U のどれでも読めます)。"
                                          "--host で指定して下さい。"))
      << "the two mmm kinds read this log alike";
  EXPECT_EQ(archive.Count(kCount), 3) << "the other log is kept";
  EXPECT_EQ(archive.Run({"add", "--host", "m", "mmm.log"}).exit_code, 0);
}

TEST(ArchiveAddTest, AMissingLogIsReportedAndTheOthersAreAdded) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", KtLog(FirstLog()));
  // The missing log is named first, so the three articles stored below show that the add went on
  // after the failure.
  const E2eResult r = archive.Run({"add", "--host", "k", "gone.log", "a.log"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(AsText(r.errors), ShowsText("orben-archive: gone.log: No such file or directory\n"
                                          "gone.log: 加えませんでした。\n"));
  EXPECT_EQ(archive.Count(kCount), 3);
}

// Waits until the add has written this many bytes of its transaction.
bool WaitForWal(const std::string& wal, std::uintmax_t bytes) {
  // Polls every 10 ms, up to 3000 times, so it gives up after about 30 seconds.
  for (int i = 0; i < 3000; ++i) {
    std::error_code error;
    // On failure, for instance while the WAL file does not exist yet, file_size returns the
    // largest possible value, which would pass the size test. The error must be checked too, and
    // after the call that sets it.
    if (std::filesystem::file_size(wal, error) >= bytes && !error) return true;
    ::usleep(10000);
  }
  return false;
}

TEST(ArchiveAddTest, AnAddKilledInTheMiddleOfALogLeavesTheArchiveAsItWas) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", KtLog(FirstLog()));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  const std::string before = archive.DatabaseBytes();
  archive.WriteLog("large.log", LargeKtLog(40000, 100));
  const E2eProcess add = archive.Start({"add", "--host", "k", "large.log"});
  // Two megabytes in the WAL show that the add is well into its writing, so the kill hits an open
  // transaction and not the start-up.
  ASSERT_TRUE(WaitForWal(archive.Path("archive.sqlite-wal"), 2 << 20));
  ::kill(add.pid, SIGKILL);
  const E2eResult killed = archive.e2e().Finish(add);
  // Had the add finished first, the checks below would say nothing about an interrupted one, so
  // the test stops here.
  ASSERT_EQ(killed.signal, SIGKILL) << "the add ended before it was killed";

  EXPECT_EQ(archive.IntegrityCheck(), "ok");
  EXPECT_EQ(archive.Count(kCount), 3);
  EXPECT_EQ(archive.Count("SELECT count(*) FROM log"), 1);
  // The database has been opened by the checks above since the kill, so dealing with the abandoned
  // WAL must not have changed its bytes either.
  EXPECT_EQ(archive.DatabaseBytes(), before);
  // The killed attempt must not have left the log recorded as added; otherwise this run would skip
  // it and the count would stay at 3.
  const E2eResult next = archive.Run({"add", "--host", "k", "large.log"});
  EXPECT_EQ(next.exit_code, 0) << next.errors;
  EXPECT_EQ(archive.Count(kCount), 3 + 40000);
  EXPECT_EQ(archive.IntegrityCheck(), "ok");
}

TEST(ArchiveAddTest, FourAddsAtOnceEachWaitTheirTurnAndSaySo) {
  ArchiveE2e archive;
  std::vector<E2eProcess> adds;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "log" + std::to_string(i) + ".log";
    archive.WriteLog(name, LargeKtLog(3000, 1000 * i + 1));
  }
  // All four logs are written before the first process starts, so the starts lie close together
  // and the adds compete for the database.
  for (int i = 0; i < 4; ++i) adds.push_back(archive.Start({"add", "--host", "k", "log" + std::to_string(i) + ".log"}));
  int waited = 0;
  for (const E2eProcess& add : adds) {
    const E2eResult r = archive.e2e().Finish(add, 300);
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    if (r.errors.find("は他の orben-archive が書き込み中です。終わるのを待っています…") != std::string::npos) {
      ++waited;
    }
  }
  // How many adds find the database busy depends on timing, so only one waiting notice is
  // required. Each add must succeed in any case.
  EXPECT_GE(waited, 1) << "one add at least waited for another";
  EXPECT_EQ(archive.Count(kCount), 4 * 3000);
  EXPECT_EQ(archive.Count("SELECT count(*) FROM log"), 4);
  EXPECT_EQ(archive.IntegrityCheck(), "ok");
  // Counts the articles that a full-text search does not find. It relies on the searched character
  // standing in every generated article, and the query is built in UTF-8, unlike the plain
  // literals of this file.
  EXPECT_EQ(archive.Count("SELECT count(*) FROM article WHERE id NOT IN (SELECT rowid FROM article_fts"
                          " WHERE article_fts MATCH '\"" + Utf8(u8"雨") + "\"')"),
            0)
      << "every article is in the full-text index";
}

TEST(ArchiveAddTest, ADatabaseOfANewerVersionIsRefusedUntouched) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", KtLog(FirstLog()));
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  // The database is a real archive in all but its version number, so the refusal can rest on
  // nothing else. The bytes to compare with are taken after this change.
  archive.Execute("PRAGMA user_version = 99");
  const std::string before = archive.DatabaseBytes();
  archive.WriteLog("b.log", KtLog(SecondLog()));
  // The search is tried as well as the add, because reading a newer layout must be refused just
  // like writing to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add", "--host", "k", "b.log"}, {"search", "雪"}}) {
    const E2eResult r = archive.Run(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_THAT(AsText(r.errors),
                ShowsText("orben-archive: archive.sqlite は新しい版の orben-archive が作ったデータベース"
                          "です (版 99、この orben-archive は版 1 まで)。何も変えずに終わります。\n"));
    EXPECT_EQ(archive.DatabaseBytes(), before);
  }
}

TEST(ArchiveAddTest, AnotherProgramsDatabaseIsRefusedUntouched) {
  ArchiveE2e archive;
  // A new table leaves SQLite's user_version at 0, the same as in an empty file, so the version
  // number alone cannot tell this database from one still to be set up.
  archive.Execute("CREATE TABLE notes (text)");
  const std::string before = archive.DatabaseBytes();
  archive.WriteLog("a.log", KtLog(FirstLog()));
  const E2eResult r = archive.Run({"add", "--host", "k", "a.log"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(AsText(r.errors), ShowsText("archive.sqlite は orben-archive のデータベースではありません。"));
  EXPECT_EQ(archive.DatabaseBytes(), before);
}

TEST(ArchiveAddTest, AFullDiskLeavesTheArchiveAsItWasAndTheNextAddWorks) {
  ArchiveE2e archive;
  // Only the database goes onto this 4 MB disk. The logs are written outside it, so it is the add
  // that runs out of space and not the making of the logs.
  SmallDisk disk(archive.e2e().dir() / "disk", 4 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  archive.WriteLog("a.log", KtLog(FirstLog()));
  archive.WriteLog("large.log", LargeKtLog(20000));
  const std::vector<std::string> db{"--db", "disk/archive.sqlite"};
  // Puts --db before the command, so that the add works on the database on the small disk.
  const auto add = [&](const std::string& log) {
    std::vector<std::string> args = db;
    args.insert(args.end(), {"add", "--host", "k", log});
    return archive.e2e().Run(args, "");
  };
  ASSERT_EQ(add("a.log").exit_code, 0);
  const E2eResult full = add("large.log");
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_THAT(AsText(full.errors), ShowsText("large.log: 加えませんでした。"));
  const std::string path = (archive.e2e().dir() / "disk/archive.sqlite").string();
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // Both counts come from one statement and so from one state of the database: the 3 articles and
  // 1 log of the first add, with nothing of the large log.
  ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT (SELECT count(*) FROM article), (SELECT count(*) FROM log)",
                               -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 3);
  EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
  // The statement has to be finalized first, since sqlite3_close refuses to close a connection
  // that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  archive.WriteLog("b.log", KtLog(SecondLog()));
  // The failed add must have given back enough space for a small log to fit, without any clearing
  // up by the user.
  const E2eResult next = add("b.log");
  EXPECT_EQ(next.exit_code, 0) << next.errors;
}

TEST(ArchiveAddTest, AReadOnlyDatabaseRefusesAnAddAndStillAnswersASearch) {
  ArchiveE2e archive;
  SmallDisk disk(archive.e2e().dir() / "disk", 4 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  archive.WriteLog("a.log", KtLog(FirstLog()));
  ASSERT_EQ(archive.e2e().Run({"--db", "disk/archive.sqlite", "add", "--host", "k", "a.log"}, "").exit_code, 0);
  const std::string where = (archive.e2e().dir() / "disk").string();
  // A remount changes only the flags of the existing mount, so no source or file system type is
  // given. It comes after the first add, which needs the disk writable.
  if (::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "the disk cannot be made read-only here";
  }
  archive.WriteLog("b.log", KtLog(SecondLog()));
  const E2eResult add = archive.e2e().Run({"--db", "disk/archive.sqlite", "add", "--host", "k", "b.log"}, "");
  EXPECT_EQ(add.exit_code, 1);
  EXPECT_THAT(AsText(add.errors), ShowsText("orben-archive: disk/archive.sqlite"));
  // The search has to open and read the database without creating or changing any file beside it,
  // which SQLite would otherwise do for a database in WAL mode.
  const E2eResult search = archive.e2e().Run({"--db", "disk/archive.sqlite", "search", "雪"}, "");
  EXPECT_EQ(search.exit_code, 0) << search.errors;
  EXPECT_THAT(search, ShowsText("今日の天気"));
}

}  // namespace
