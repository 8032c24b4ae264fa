// Logs nobody checked: line noise, NUL bytes, lines without end, lines at and
// past the line length, and numbers at and past every limit of the tables.
// Every host kind must count, parse and finish them, show each article and
// export every one, without writing outside a table.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "export/export_output.h"
#include "export/json_writer.h"
#include "export/log_articles.h"
#include "export/mbox_writer.h"
#include "frame/host_menu.h"
#include "platform/line_reader.h"
#include "reader/article_display.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"

namespace {

// True when some entry of `board` carries the Number 0 (an unreadable number
// field). Finishing counts such a 0 as "nothing found yet" when it looks for
// the board's first number, so that board's BoardFirst may stand above some
// of its reply targets.
bool BoardHoldsNumberZero(const ArticleIndex& index, std::int16_t board) {
  for (int j = 1; j <= index.ArticleCount; ++j) {
    if (index.Entry(j).Board == board && index.Entry(j).Number == 0) return true;
  }
  return false;
}

// Runs one host kind over the log and checks what the index may hold;
// returns what the console showed.
std::string RunHostKind(const std::string& log, const HostKind& kind) {
  SCOPED_TRACE(std::string(CodeText(kind.code)));
  TestSession t;
  t.UseFileNames();
  t.WriteFile("TEST.LOG", log);
  const FileNames& files = t.setup().files;
  const std::unique_ptr<HostRun> host = BuildIndex(t.console(), files.LogPath.str(), kind);
  const ArticleIndex& index = host->index;
  EXPECT_GE(index.ArticleCount, 0);
  EXPECT_LE(index.ArticleCount, ArticleIndex::kMaxArticles);
  EXPECT_GE(index.MaxBoard, 0);
  EXPECT_LE(index.MaxBoard, 99);
  EXPECT_GE(index.ReadPointerCount, 1);
  EXPECT_LE(index.ReadPointerCount, 16);
  LineReader reader(files.LogPath.str());
  ReaderState state;
  for (int i = 1; i <= std::min<int>(index.ArticleCount, ArticleIndex::kMaxArticles); ++i) {
    const ArticleEntry& e = index.Entry(i);
    if (!BoardHoldsNumberZero(index, e.Board)) {
      EXPECT_LE(e.BoardFirst, e.ResTo) << "entry " << i;
    }
    EXPECT_LE(e.ResTo, e.Number) << "entry " << i;  // no thread points forward
    state.CurrentArticle = static_cast<std::int16_t>(i);
    ExtractArticle(files, *host, reader, state);
  }
  // The records hold every article, orben's 370 and those after them, each
  // answering a smaller number or none, and both writers take them.
  LogArticleReader records(files.LogPath.str(), kind);
  EXPECT_GE(records.counts().articles, index.ArticleCount);
  StringOutput mbox;
  StringOutput json;
  MboxWriter mbox_writer(mbox);
  JsonWriter json_writer({.host = "", .site = "bbs", .log = "TEST.LOG", .boards = records.Boards()}, json);
  LogArticle article;
  while (records.Next(article)) {
    EXPECT_TRUE(article.parent == 0 || article.parent < article.number) << "record " << article.slot;
    EXPECT_LE(article.root, article.number) << "record " << article.slot;
    mbox_writer.Write(article, records.References(article));
    json_writer.Write(article, records.References(article));
  }
  mbox_writer.Finish();
  json_writer.Finish();
  return t.console().output();
}

// Runs every host kind over the log.
void RunEveryHostKind(const std::string& log) {
  for (const HostKind& kind : HostKinds()) RunHostKind(log, kind);
}

std::string Noise(std::size_t size, unsigned seed, bool with_line_ends) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  if (with_line_ends) {
    for (std::size_t i = 40; i < out.size(); i += 1 + random() % 80) out[i] = '\r';
  }
  return out;
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(HostileLogsTest, BinaryNoiseAndNulBytes) {
  RunEveryHostKind(Noise(200000, 1, true));
  RunEveryHostKind(Noise(50000, 2, false));
  RunEveryHostKind(std::string(100000, '\0'));
  RunEveryHostKind(std::string(5000, '\r') + std::string(5000, '\n'));
}

TEST(HostileLogsTest, OneHugeLineWithoutLineEnd) {
  RunEveryHostKind("Message  #1234 is from: USR00012 " + std::string(100 << 20, 'x'));
}

TEST(HostileLogsTest, ManyLinesAtAndPastTheLineLength) {
  std::string log;
  for (int i = 0; i < 100000; ++i) {
    std::string line = i % 2 ? "Message  #0001 is from: A B " : "Subj: ";
    line.resize(i % 4 < 2 ? 255 : 256, 'y');
    log += line + "\r\n";
  }
  RunEveryHostKind(log);
}

// Numbers at and past the limits, in the fields each host reads them from.
TEST(HostileLogsTest, NumbersAtAndPastEveryLimit) {
  std::string log;
  for (const char* n : {"99", "100", "370", "371", "32767", "32768", "2147483647", "2147483648",
                        "-1", "-32768", "-32769", "9999"}) {
    std::string num = n;
    log += Lines({
        "Message  #" + num + " is from: USR00012 みずき",
        "Time: 93/06/01 21:30:05 Sec     " + num + ": 雑談ボード",
        "Subj: Re(" + num + ") 題名",
        std::string(4 - std::min<std::size_t>(4, num.size()), ' ') + num +
            "  CHAT     雑談ボード                        未読なし",
        "00" + num + ": CHAT     題名",
        "Time: 93/06/02 08:15:00 Category " + num + ":CHAT " + num + ":2",
        "Basenote Info          is from: USR00012 みずき",
        "Note " + num + " 題名",
        "[ RESPONSE " + num + " ]",
        "No." + num + " ｢雑談ボード｣",
        "-\t-\t-\t-\t-\t-\t-\t-\t-",
        "CHAT(" + num + "/400) 96/12/24 21:30 題名",
        " <" + num + ":題名>",
        "  1234 bytes USR01234:ゆうき",
        "(BD>" + num + "\\",
        num + " " + num + " 96/12/24 21:30 題名",
        "96/12/24 21:30:05 USR01234 題名",
        "[" + num + "/0567] 93年6月1日(火) 9時05分07秒",
        "from USR00012 [みずき]",
        "Title:Res>#" + num + " 題名",
        "MsgNo." + num + "          USR00012/みずき",
        "Date   93/06/01 21:30:05",
        "-NUM-  -R.",
        num + "  93/06/01 21:30:05 USR00012    " + num + " 題名",
    });
  }
  for (int board = 0; board < 120; ++board) {  // more boards than the table holds
    std::string b = std::to_string(board);
    log += Lines({"検索中 > ボード" + b + "(ID" + b + ")", "<B" + b + ">",
                  "\";ボード" + b + "\"/\"ID" + b + "\"", "(BD>" + b + "\\",
                  "01 0001 96/12/24 21:30 題名", "96/12/24 21:30:05 USR01234 題名",
                  "No." + b + " ｢ボード" + b + "｣"});
  }
  RunEveryHostKind(log);
}

// A log damaged the way a bad line damages a session: bytes changed, runs
// of bytes lost or repeated, line ends dropped, NUL bytes put in.
std::string Damaged(std::string log, unsigned seed) {
  std::mt19937 random(seed);
  for (int n = 0; n < 12 && !log.empty(); ++n) {
    std::size_t at = random() % log.size();
    std::size_t length = std::min<std::size_t>(1 + random() % 40, log.size() - at);
    switch (random() % 5) {
      case 0: log[at] = static_cast<char>(random() & 0xFF); break;
      case 1: log.erase(at, length); break;
      case 2: log.insert(at, log.substr(at, length)); break;
      case 3: if (log[at] == '\r' || log[at] == '\n') log[at] = ' '; else log[at] = '\r'; break;
      default: log.insert(at, length, '\0'); break;
    }
  }
  return log;
}

TEST(HostileLogsTest, DamagedSampleLogs) {
  for (const SampleLog& sample : SampleLogs()) {
    SCOPED_TRACE(sample.name);
    const std::string log = sample.Bytes();
    ASSERT_FALSE(log.empty());
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(seed);
      RunEveryHostKind(Damaged(log, seed));
    }
  }
}

// Each sample log read over and over: more posts than the table's 370 slots.
// The count warns, the table stops at its last slot, and each entry shows.
TEST(HostileLogsTest, MorePostsThanTheTableHolds) {
  for (const SampleLog& sample : SampleLogs()) {
    SCOPED_TRACE(sample.name);
    const std::string log = sample.Bytes();
    std::string repeated;
    for (int i = 0; i < 100; ++i) repeated += log;  // every sample holds 4 posts or more
    const HostKind* kind = FindHostKind(sample.letter);
    ASSERT_NE(kind, nullptr) << sample.letter;
    const std::string shown = RunHostKind(repeated, *kind);
    EXPECT_THAT(AsText(shown), ShowsText("個を超えています。"));
  }
}

}  // namespace
