// The records of a log's articles (export/log_articles.h): their texts as
// the article display takes them, their fields cleaned host by host on
// every sample log, parents and roots, the ids that stay the same from log
// to log, and every article of a log far larger than orben's table.
#include "export/log_articles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/host_e2e_support.h"
#include "parsers/host_kinds.h"
#include "platform/line_reader.h"
#include "reader/article_display.h"
#include "support/cp932_printing.h"
#include "support/sample_logs.h"
#include "support/text_diff.h"

namespace {


// A log written to the temporary folder for as long as the object lives,
// named after the test (CTest runs the tests at once).
class TempLog {
 public:
  explicit TempLog(const std::string& bytes, const std::string& name = "log")
      : path_(::testing::TempDir() + "log_articles." +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + name) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  ~TempLog() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Read {
  std::vector<LogArticle> articles;
  std::vector<Lines> references;
  std::vector<LogBoard> boards;
  LogArticleCounts counts;
};

Read ReadAll(const std::string& path, char letter, std::string_view site = kDefaultSite) {
  Read read;
  LogArticleReader reader(path, *FindHostKind(letter), site);
  LogArticle article;
  while (reader.Next(article)) {
    read.articles.push_back(article);
    read.references.push_back(reader.References(article));
  }
  read.boards = reader.Boards();
  read.counts = reader.counts();
  return read;
}

const LogArticle* Find(const Read& read, int board, int number) {
  for (const LogArticle& a : read.articles) {
    if (a.board.number == board && a.number == number) return &a;
  }
  return nullptr;
}

std::string WithLineFeeds(std::string log) {
  std::string fed;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') continue;
    fed += log[i] == '\r' ? '\n' : log[i];
  }
  return fed;
}

// The records come in the table order of orben's own host run, each with
// the lines the article display takes from the log (ReadArticleLines, from
// the first line each time): an article at log line 0, a log whose lines
// end in line feeds alone, a log cut by a byte 26, and every sample log.
TEST(LogArticlesTest, TextsAreTheLinesTheArticleDisplayTakes) {
  const std::string first_line_header =
      "[1/2] 93年6月1日(火) 9時05分07秒\r\nfrom USR00012 [みずき]\r\nTitle:一つ目\r\n本文\r\n"
      "---< メッセージ終了 >---\r\n\r\n[2/2] 93年6月2日(水) 9時05分07秒\r\n"
      "from USR00013 [ゆうき]\r\nTitle:二つ目\r\n本文\r\n---< メッセージ終了 >---\r\n";
  const std::string kt = SampleBytes("ktbbs.log");
  struct Case {
    std::string what;
    std::string log;
    char letter;
  };
  std::vector<Case> cases = {
      {"an IRIS(彩) header on the log's first line", first_line_header, 'i'},
      {"lone line feeds", WithLineFeeds(kt), 'k'},
      {"a byte 26", kt.substr(0, kt.size() / 2) + "\x1a" + kt.substr(kt.size() / 2), 'k'},
  };
  for (const SampleLog& sample : SampleLogs()) cases.push_back({sample.name, sample.Bytes(), sample.letter});
  for (const Case& c : cases) {
    TempLog log(c.log);
    const HostKind& kind = *FindHostKind(c.letter);
    const std::unique_ptr<HostRun> host = ReadHostRun(log.path(), kind);
    const Read read = ReadAll(log.path(), c.letter);
    ASSERT_EQ(read.articles.size(), static_cast<std::size_t>(host->index.ArticleCount)) << c.what;
    ASSERT_GT(read.articles.size(), 0u) << c.what;
    LineReader display(log.path(), LineReader::LineEnds::kLog);
    for (int slot = 1; slot <= host->index.ArticleCount; ++slot) {
      const ArticleEntry& entry = host->index.Entry(slot);
      const LogArticle& article = read.articles[static_cast<std::size_t>(slot - 1)];
      EXPECT_EQ(article.slot, slot);
      EXPECT_EQ(article.number, entry.Number) << c.what << ", slot " << slot;
      EXPECT_EQ(article.board.number, entry.Board) << c.what << ", slot " << slot;
      std::string shown;
      ReadArticleLines(display, host->host_type, entry.LogLine,
                       [&](std::string_view line) { shown += std::string(line) + "\r\n"; });
      EXPECT_TEXT_EQ(article.text, shown) << c.what << ", slot " << slot;
    }
  }
}

// What a reader would call each field, on every sample log: one row per
// rule that cleans a field or takes it from the article's lines.
TEST(LogArticlesTest, FieldsAreCleanedHostByHostOnTheSamples) {
  struct Row {
    const char* log;
    int board;
    int number;
    const char* sender;
    const char* handle;
    const char* title;
    const char* board_title;
    int note;
    int shown;
  } rows[] = {
      {"ktbbs.log", 2, 1233, "USR00012", "みずき", "Re(1231) 今日の天気", "雑談ボード", 0, 1233},
      {"ktbbs.log", 0, 1, "USR00034", "ゆうき", "忘年会の件", "メール", 0, 1},
      {"ktcbbs.log", 1, 502, "FTB00011", "みなと", "Re(501) 初雪", "なんでも", 0, 502},
      {"basenote.log", 3, 120001, "USR00012", "みずき", "夏の計画", "雑談ボード", 12, 1},
      {"basenote.log", 3, 120005, "USR00034", "ゆうき", "海か山か", "雑談ボード", 12, 5},
      {"basenote.log", 8, 30042, "USR00021", "そら", "マクロ希望", "技術の広場", 3, 42},
      {"iris.log", 1, 1231, "USR00012", "みずき", "Res>#1230 今日の天気", "雑談ボード", 0, 1231},
      {"iris.log", 0, 41, "USR00012", "みずき", "今度の日曜日", "メール", 0, 41},
      {"hime.log", 1, 502, "HM000012", "みずき", "Res>#501 梅雨入り", "雑談広場", 0, 502},
      {"hime.log", 2, 121, "HM000021", "そら", "Res>#120 ハードディスク", "パソコン相談室", 0, 121},
      {"ktxmmm.log", 1, 120002, "USR00012", "たろう", "雪です", "ボードCHAT", 12, 2},
      {"ktxmmm.log", 0, 4, "SYSOP", "しすおぺ", "メンテナンスのお知らせ", "メール", 0, 4},
      {"mmmup.log", 2, 30000, "USR00077", "もでむ", "モデムの設定", "ボードTECH", 3, 0},
      {"bigmodel.log", 1, 1241, "USR00021", "はるか", "Re:冬休みの予定", "雑談ボード", 0, 1241},
      {"bigmodel.log", 1, 1234, "USR00012", "USR00012", "Re:今日の天気", "雑談ボード", 0, 1234},
      {"erika.log", 1, 340001, "USR00077", "たろう", "今日の天気", "階層 \\12 ボード#05", 34, 1},
      {"erika.log", 0, 12, "USR00077", "たろう", "忘年会の件", "メール", 0, 12},
      {"netcook.log", 12, 347, "USR00250", "はなこ", "Re:今日の天気", "雑談ボード", 0, 347},
      {"esemail.log", 0, 2, "taro@example.com", "たろう", "忘年会の件", "メール", 0, 2},
  };
  std::map<std::string, Read> reads;
  for (const SampleLog& sample : SampleLogs()) reads[sample.name] = ReadAll(sample.Path(), sample.letter);
  for (const Row& row : rows) {
    const std::string what = std::string(row.log) + " " + std::to_string(row.board) + ":" +
                             std::to_string(row.number);
    const LogArticle* a = Find(reads.at(row.log), row.board, row.number);
    ASSERT_NE(a, nullptr) << what;
    EXPECT_EQ(Utf8Line(a->sender), Utf8Line(row.sender)) << what;
    EXPECT_EQ(Utf8Line(a->handle), Utf8Line(row.handle)) << what;
    EXPECT_EQ(Utf8Line(a->title), Utf8Line(row.title)) << what;
    EXPECT_EQ(Utf8Line(a->board.title), Utf8Line(row.board_title)) << what;
    EXPECT_EQ(a->note, row.note) << what;
    EXPECT_EQ(a->shown_number, row.shown) << what;
  }
  // The board list's own titles lose their padding too; the mail list of
  // 絵理香Ｋ版 writes the date to the minute.
  const Read& kt = reads.at("ktbbs.log");
  ASSERT_GE(kt.boards.size(), 5u);
  EXPECT_EQ(Utf8Line(kt.boards[4].title), Utf8Line("ゲーム"));
  EXPECT_EQ(Find(reads.at("erika.log"), 0, 12)->date, "96/12/24 18:20");
  EXPECT_EQ(Find(reads.at("iris.log"), 1, 1230)->date, "93/06/01  9:05:07");
  const LogArticle& mail = *Find(reads.at("esemail.log"), 0, 2);
  EXPECT_EQ(mail.message_id, "<a1b2c3d4e5f60002.taro@example.com>");
  EXPECT_EQ(mail.mail.to, "yuki@example.jp");
}

// A, B answering A, C answering B: C's parent is B and its root A, and its
// References name A then B. D answers a number that is not in the log (an
// earlier log holds it): that number is its parent and its root. E answers
// F, which the log shows only after E.
TEST(LogArticlesTest, ParentsAndRootsFollowTheResponseMarks) {
  const auto message = [](int number, const std::string& title) {
    return Lines{"Message  #" + std::to_string(number) + " is from: USR00012 みずき",
                 "Time: 96/12/20 22:10:45 Sec     2: 雑談ボード", "Subj: " + title, "本文", ""};
  };
  Lines lines;
  for (const Lines& m : {message(1230, "A"), message(1231, "Re(1230) B"), message(1232, "Re(1231) C"),
                         message(1240, "Re(1100) D"), message(1251, "Re(1250) E"),
                         message(1250, "Re(1232) F")}) {
    lines.insert(lines.end(), m.begin(), m.end());
  }
  lines.push_back("MAIN COMMAND (?=Help) > Q");
  TempLog log(Join(lines));
  const Read read = ReadAll(log.path(), 'k');
  struct Expected {
    int number;
    int parent;
    int root;
    Lines references;
  } expected[] = {
      {1230, 0, 1230, {}},
      {1231, 1230, 1230, {"<1230.2@kt.bbs.invalid>"}},
      {1232, 1231, 1230, {"<1230.2@kt.bbs.invalid>", "<1231.2@kt.bbs.invalid>"}},
      {1240, 1100, 1100, {"<1100.2@kt.bbs.invalid>"}},
      {1251, 1250, 1230,
       {"<1230.2@kt.bbs.invalid>", "<1231.2@kt.bbs.invalid>", "<1232.2@kt.bbs.invalid>",
        "<1250.2@kt.bbs.invalid>"}},
  };
  for (const Expected& e : expected) {
    const LogArticle* a = Find(read, 2, e.number);
    ASSERT_NE(a, nullptr) << e.number;
    EXPECT_EQ(a->parent, e.parent) << e.number;
    EXPECT_EQ(a->root, e.root) << e.number;
    EXPECT_EQ(a->message_id, "<" + std::to_string(e.number) + ".2@kt.bbs.invalid>");
    EXPECT_EQ(read.references[static_cast<std::size_t>(a->slot - 1)], e.references) << e.number;
  }
}

// The same article in two logs gets the same Message-ID, though the logs
// enter the boards in another order (the parser numbers them so) and count
// the private mail in another order; another site gives other ids.
TEST(LogArticlesTest, MessageIdsAreTheSameInEveryLogOfTheSite) {
  const Lines chat = {"検索中 > 雑談ボード(CHAT)", "", "[1231/1234] 93年6月1日(火) 12時00分45秒",
                      "from USR00012 [みずき]", "Title:Res>#1230 今日の天気", "本文",
                      "---< メッセージ終了 >---"};
  const Lines tech = {"検索中 > 技術の話(TECH)", "", "[310/312] 93年5月31日(月) 23時40分00秒",
                      "from USR00056 [たろう]", "Title:漢字の表示", "本文", "---< メッセージ終了 >---"};
  Lines first = chat;
  first.insert(first.end(), tech.begin(), tech.end());
  Lines second = tech;
  second.insert(second.end(), chat.begin(), chat.end());
  TempLog a(Join(first) + "終わり\r\n", "first.log");
  TempLog b(Join(second) + "終わり\r\n", "second.log");
  const Read read_a = ReadAll(a.path(), 'i');
  const Read read_b = ReadAll(b.path(), 'i');
  const Read other_site = ReadAll(a.path(), 'i', "another");
  const LogArticle* in_a = Find(read_a, 1, 1231);
  const LogArticle* in_b = Find(read_b, 2, 1231);
  ASSERT_TRUE(in_a && in_b);
  EXPECT_EQ(in_a->message_id, "<1231.CHAT@iris.bbs.invalid>");
  EXPECT_EQ(in_b->message_id, in_a->message_id);
  EXPECT_EQ(Find(read_b, 1, 310)->message_id, Find(read_a, 2, 310)->message_id);
  EXPECT_EQ(Find(other_site, 1, 1231)->message_id, "<1231.CHAT@iris.another.invalid>");

  const auto mail = [](const std::string& from, const std::string& date) {
    return Lines{"Private Message from: " + from + " to: GUEST042 ひなた", "Time: " + date,
                 "Subj: 件名", "本文", ""};
  };
  Lines one = mail("USR00034 ゆうき", "96/12/21 08:15:00");
  for (const std::string& line : mail("SYSOP 局長", "96/12/22 23:02:41")) one.push_back(line);
  Lines two = mail("SYSOP 局長", "96/12/22 23:02:41");
  TempLog c(Join(one) + "MAIN COMMAND (?=Help) > Q\r\n", "one.log");
  TempLog d(Join(two) + "MAIN COMMAND (?=Help) > Q\r\n", "two.log");
  const Read read_one = ReadAll(c.path(), 'k');
  const LogArticle* sysop_in_one = Find(read_one, 0, 2);
  const Read read_two = ReadAll(d.path(), 'k');
  ASSERT_TRUE(sysop_in_one);
  EXPECT_EQ(sysop_in_one->message_id, "<m961222230241.SYSOP.0@kt.bbs.invalid>");
  EXPECT_EQ(Find(read_two, 0, 1)->message_id, sysop_in_one->message_id);
}

// A generated KT log of several thousand messages: every one is a record,
// in the finished order, while orben's own host run keeps 370.
TEST(LogArticlesTest, EveryArticleOfALogFarLargerThanTheTable) {
  constexpr int kMessages = 3000;
  Lines lines;
  for (int n = 1; n <= kMessages; ++n) {
    const int board = 1 + n % 3;
    lines.push_back("Message  #" + std::to_string(1000 + n) + " is from: USR00012 みずき");
    lines.push_back("Time: 96/12/20 22:10:45 Sec     " + std::to_string(board) + ": ボード");
    lines.push_back(n > 3 && n % 2 == 0 ? "Subj: Re(" + std::to_string(1000 + n - 3) + ") 続き"
                                        : "Subj: 話題");
    lines.push_back("本文 " + std::to_string(n));
    lines.push_back("");
  }
  lines.push_back("MAIN COMMAND (?=Help) > Q");
  TempLog log(Join(lines));
  const Read read = ReadAll(log.path(), 'k');
  EXPECT_EQ(read.counts.articles, kMessages);
  EXPECT_EQ(read.counts.duplicates, 0);
  ASSERT_EQ(read.articles.size(), static_cast<std::size_t>(kMessages));
  std::vector<bool> seen(kMessages + 1, false);
  for (std::size_t i = 0; i < read.articles.size(); ++i) {
    const LogArticle& a = read.articles[i];
    seen[static_cast<std::size_t>(a.number - 1000)] = true;
    EXPECT_EQ(a.text.substr(0, 10), "Message  #");
    if (i > 0) {
      const LogArticle& before = read.articles[i - 1];
      EXPECT_LE(before.board.number, a.board.number);
    }
  }
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), kMessages);
  EXPECT_EQ(ReadHostRun(log.path(), *FindHostKind('k'))->index.ArticleCount, ArticleIndex::kMaxArticles);
}

}  // namespace
