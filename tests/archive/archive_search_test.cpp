// orben-archive search end to end: every article of every sample log, once
// added, is found again by words of one, two and three Japanese characters
// of its own text, by an ASCII word of it in another case, and through
// every filter; filters that leave it out leave it out. Then the lines for
// people, the JSON lines and the exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "archive/ngram_tokenizer.h"
#include "export/log_articles.h"
#include "parsers/host_kinds.h"
#include "support/archive_e2e.h"
#include "support/case_name.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// Words of an article's text to look for (CP932): pieces of one, two and
// three characters of its longest run of Japanese, and its first ASCII word
// of three letters and more, in upper case.
struct Words {
  // Holds at most three pieces, shortest first, in CP932. It is empty when the text has no kNgram
  // character, and a run of two characters gives only two pieces.
  std::vector<std::string> japanese;
  // Empty when no ASCII word reaches three characters; callers must test for that before searching
  // with it.
  std::string ascii;
};

// One pass over the UTF-8 form tracks two things at once: the longest unbroken run of kNgram
// characters and the first long enough ASCII word. The pieces are cut from that run afterwards.
// Offsets and sizes are in bytes, counts in characters, and the two must not be mixed.
Words WordsOf(const std::string& cp932_text) {
  const std::string text = ToUtf8(cp932_text);
  std::size_t best_start = 0, best_size = 0, best_count = 0;
  std::size_t run_start = 0, run_count = 0;
  std::string ascii, word;
  // The loop goes one step past the end, where a made-up space stands in for a character. Without
  // it, a word that ends the text would never be stored in `ascii`.
  for (std::size_t at = 0; at <= text.size();) {
    const ngram::Character c = at < text.size() ? ngram::DecodeAt(text, at) : ngram::Character{' ', 1};
    // The kind is taken from the folded character, but the ASCII test below looks at the character
    // as written. A character outside ASCII therefore ends the word even when its folded form
    // counts as kWord.
    const ngram::Kind kind = ngram::KindOf(ngram::Fold(c.code));
    if (kind == ngram::Kind::kNgram) {
      if (run_count++ == 0) run_start = at;
      // Only a longer run replaces the best one, so the first of equal runs stays. For three
      // characters of three bytes starting at byte 10, the last is at 16 and the size becomes 16 +
      // 3 - 10 = 9.
      if (run_count > best_count) best_start = run_start, best_size = at + c.size - run_start, best_count = run_count;
    } else {
      run_count = 0;
    }
    if (c.code < 0x80 && kind == ngram::Kind::kWord) {
      word += static_cast<char>(c.code);
    } else {
      if (ascii.empty() && word.size() >= 3) ascii = word;
      word.clear();
    }
    at += c.size;
  }
  Words words;
  const std::string run = text.substr(best_start, best_size);
  std::size_t at = 0;
  // The bound on best_count keeps a piece from reaching past the run, and keeps the unsigned
  // subtraction below from wrapping. With no Japanese at all the loop does not run.
  for (std::size_t length = 1; length <= 3 && length <= best_count; ++length) {
    // From the middle of the run, so that the pieces differ.
    std::size_t from = 0;
    // Steps character by character, since a byte offset could land inside one. In a run of seven,
    // length 1 skips three and takes the 4th, length 2 skips two and takes the 3rd and 4th, length
    // 3 takes the 3rd to 5th.
    for (std::size_t skip = 0; skip < (best_count - length) / 2; ++skip) from += ngram::DecodeAt(run, from).size;
    at = from;
    for (std::size_t i = 0; i < length; ++i) at += ngram::DecodeAt(run, at).size;
    words.japanese.push_back(ToCp932(run.substr(from, at - from)));
  }
  std::transform(ascii.begin(), ascii.end(), ascii.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  words.ascii = ascii;
  return words;
}

// "1996-12-20": the day of the date, or `shift` days after it.
std::string Day(const LogDate& date, int shift = 0) {
  // The shifted day may fall outside the month, because timegm carries it over: December 31 plus 1
  // is day 32, which becomes January 1 of the next year, and December 1 minus 1 is day 0, November
  // 30. Both conversions are in UTC, so the time zone of the machine plays no part.
  std::tm fields{};
  fields.tm_year = date.year - 1900;
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day + shift;
  fields.tm_hour = 12;
  const std::time_t moment = timegm(&fields);
  gmtime_r(&moment, &fields);
  // Has room for three ints of any value: 3 × 11 characters, two hyphens and the final NUL make
  // 36.
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
  return text;
}

class SampleSearchTest : public ::testing::TestWithParam<SampleLog> {};

// The log is read twice, once by the add command into the archive and once here by a
// LogArticleReader. What the reader yields is the list of articles that the searches have to find.
TEST_P(SampleSearchTest, EveryArticleIsFoundByItsWordsAndThroughEveryFilter) {
  const SampleLog& sample = GetParam();
  ArchiveE2e archive;
  archive.WriteLog(sample.name, sample.Bytes());
  const std::string letter(1, sample.letter);
  const E2eResult added = archive.Run({"add", "--host", letter, sample.name});
  ASSERT_EQ(added.exit_code, 0) << added.errors;
  // Must differ from the letter the log was added under, or the check that another host leaves the
  // article out would fail.
  const std::string other_letter = sample.letter == 'K' ? "B" : "K";

  LogArticleReader reader(sample.Path(), *FindHostKind(sample.letter));
  LogArticle record;
  int articles = 0;
  while (reader.Next(record)) {
    ++articles;
    SCOPED_TRACE(ToUtf8(sample.name + " #" + std::to_string(record.number) + " " + record.title));
    const Words words = WordsOf(record.text);
    std::vector<std::string> looked_for = words.japanese;
    if (!words.ascii.empty()) looked_for.push_back(words.ascii);
    // Stops here because looked_for.back() below needs at least one element.
    ASSERT_FALSE(looked_for.empty());
    for (const std::string& word : looked_for) {
      SCOPED_TRACE(ToUtf8(word));
      EXPECT_THAT(MessageIds(archive.SearchJson({word})), Contains(record.message_id));
    }
    // The ASCII word when there is one, otherwise the longest Japanese piece. The loop above has
    // already searched for it without filters, so when a filter below loses the article, the
    // filter is the cause and not the word.
    const std::string& word = looked_for.back();
    // The filters go into one search and have to hold together. Those for handle, title and date
    // are added only when the article has such a value.
    std::vector<std::string> every_filter = {"--site", "bbs", "--host", letter, "--board",
                                             std::to_string(record.board.number)};
    if (!record.handle.empty()) every_filter.insert(every_filter.end(), {"--handle", record.handle});
    if (!record.title.empty()) every_filter.insert(every_filter.end(), {"--title", record.title});
    if (record.when) {
      // The same day at both ends still has to find the article, so both bounds include their day.
      every_filter.insert(every_filter.end(), {"--since", Day(*record.when), "--until", Day(*record.when)});
    }
    every_filter.push_back(word);
    EXPECT_THAT(MessageIds(archive.SearchJson(every_filter)), Contains(record.message_id));
    EXPECT_THAT(MessageIds(archive.SearchJson({"--host", other_letter, word})),
                Not(Contains(record.message_id)));
    EXPECT_THAT(MessageIds(archive.SearchJson({"--site", "another", word})), Not(Contains(record.message_id)));
    if (record.when) {
      // Together with the search from the following day, this checks the bounds from outside: for
      // an article of 1996-12-20, --until 1996-12-19 and --since 1996-12-21 must both miss it.
      EXPECT_THAT(MessageIds(archive.SearchJson({"--until", Day(*record.when, -1), word})),
                  Not(Contains(record.message_id)));
      EXPECT_THAT(MessageIds(archive.SearchJson({"--since", Day(*record.when, 1), word})),
                  Not(Contains(record.message_id)));
    }
  }
  EXPECT_GT(articles, 0);
  // The reader's counts are complete only after the loop has read the whole log. An article
  // repeated in the log takes one row in the archive, so the duplicates are subtracted.
  EXPECT_EQ(archive.Count("SELECT count(*) FROM article"), reader.counts().articles - reader.counts().duplicates);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleSearchTest, ::testing::ValuesIn(SampleLogs()),
                         [](const auto& instance) { return CaseName(instance.param.name); });

// Three articles on two boards of one log.
std::string ThreeArticles() {
  // The searches below rely on these texts: 雨 is in all three, "modem" in ASCII letters is in 1
  // and 7 in different case, and 本 is in 2 alone. Fields left out take the defaults of KtMessage,
  // which the expected results show as board 2 and the handle みずき.
  return KtLog({KtMessage{.number = 1, .date = "96/12/20 20:00:00", .title = "今日の天気",
                          .lines = {"今日は一日中雨でした。", "Modem の話はまた今度。"}},
                KtMessage{.number = 2, .date = "96/12/21 20:00:00", .title = "Re(1) 今日の天気",
                          .lines = {"雨の日は家で本を読みます。"}},
                KtMessage{.number = 7, .board = 3, .board_title = "パソコン通信", .sender = "USR00056",
                          .handle = "たくみ", .date = "96/12/22 20:00:00", .title = "新しいモデム",
                          .lines = {"MODEM を買いました。雨の音が聞こえない静かな部屋で使っています。"}}});
}

TEST(ArchiveSearchTest, NewestFirstOneLineEachWithThePieceAroundTheMatch) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  // The ids are given out by the archive, so they are looked up by article number and not written
  // into the expected text.
  const std::string first = std::to_string(archive.Count("SELECT id FROM article WHERE number = 1"));
  const std::string second = std::to_string(archive.Count("SELECT id FROM article WHERE number = 2"));
  const std::string third = std::to_string(archive.Count("SELECT id FROM article WHERE number = 7"));
  const E2eResult r = archive.Run({"search", "雨"});
  EXPECT_EQ(r.exit_code, 0);
  // The piece starts inside the header: "j: " is the end of "Subj: ". Line ends within it come out
  // as a space, which keeps each result on one line.
  EXPECT_TEXT_EQ(r.screen,
                 third + "  1996-12-22 20:00  3  7  たくみ  新しいモデム  …ム MODEM を買いました。"
                             "雨の音が聞こえない静かな部屋で使っています。\n" +
                     second + "  1996-12-21 20:00  2  2  みずき  Re(1) 今日の天気  …j: Re(1) 今日の天気 "
                              "雨の日は家で本を読みます。\n" +
                     first + "  1996-12-20 20:00  2  1  みずき  今日の天気  …j: 今日の天気 今日は一日中"
                             "雨でした。 Modem の話はまた今度。\n");
}

TEST(ArchiveSearchTest, EveryWordMustMatchAndAPhraseMatchesAsWritten) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  EXPECT_EQ(archive.SearchJson({"雨", "modem"}).size(), 2u);
  // A single argument can hold several words. Only article 2 has both 雨 and 本.
  EXPECT_EQ(archive.SearchJson({"雨　本"}).size(), 1u);  // the ideographic space separates too
  EXPECT_EQ(archive.SearchJson({"\"Modem の話\""}).size(), 1u);
  EXPECT_EQ(archive.SearchJson({"\"Modem を\""}).size(), 1u) << "ASCII in any case";
  // Article 1 has both parts, but in the other order, so a phrase is more than a set of words.
  EXPECT_EQ(archive.SearchJson({"\"の話 Modem\""}).size(), 0u);
  EXPECT_EQ(archive.SearchJson({"一日中雨"}).size(), 1u);
  EXPECT_EQ(archive.SearchJson({"雨本"}).size(), 0u) << "both bigrams' characters, never side by side";
  // Finding nothing gives exit code 1 and an empty screen, so a script can tell it from a search
  // with results.
  const E2eResult nothing = archive.Run({"search", "晴れ"});
  EXPECT_EQ(nothing.exit_code, 1);
  EXPECT_EQ(nothing.screen, "");
}

TEST(ArchiveSearchTest, TheJsonLinesHoldTheFieldsNamedAndTheThread) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  const std::vector<nlohmann::json> lines = archive.SearchJson({"--board", "2", "本"});
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::json& line = lines[0];
  for (const char* key : {"id", "site", "host", "board", "number", "handle", "sender", "title", "date",
                          "iso_date", "parent", "root", "snippet"}) {
    EXPECT_TRUE(line.contains(key)) << key;
  }
  EXPECT_EQ(line["site"], "bbs");
  EXPECT_EQ(line["host"], "KT");
  EXPECT_EQ(line["board"], 2);
  EXPECT_EQ(line["number"], 2);
  EXPECT_EQ(line["sender"], "USR00012");
  EXPECT_EQ(line["handle"], Utf8(u8"みずき"));
  EXPECT_EQ(line["title"], Utf8(u8"Re(1) 今日の天気"));
  EXPECT_EQ(line["date"], "96/12/21 20:00:00");
  EXPECT_EQ(line["iso_date"], "1996-12-21T20:00:00+09:00");
  // Nothing but the "Re(1)" in the title of article 2 names its parent. The link is stored as the
  // archive's id of article 1, not as its number on the board.
  EXPECT_EQ(line["parent"], archive.Count("SELECT id FROM article WHERE number = 1"));
  // Article 1 answers nothing, so it is both the parent and the top of the thread.
  EXPECT_EQ(line["root"], line["parent"]);
  EXPECT_EQ(line["message_id"], "<2.2@kt.bbs.invalid>");
}

TEST(ArchiveSearchTest, TheMatchIsBoldOnlyOnATerminalWithoutNoColor) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  EXPECT_EQ(archive.Run({"search", "本"}).screen.find("\x1b[1m"), std::string::npos);
  const auto on_terminal = [&](const std::string& env) {
    // RunOnTerminal takes one command line, and the word goes in as UTF-8 to agree with the
    // ORBEN_CONSOLE value that both calls set.
    return archive.RunOnTerminal("search " + ToUtf8("本"), env);
  };
  const E2eResult bold = on_terminal("ORBEN_CONSOLE=UTF-8");
  EXPECT_NE(bold.screen.find("\x1b[1m" + Utf8(u8"本") + "\x1b[m"), std::string::npos) << bold.screen;
  const E2eResult plain = on_terminal("ORBEN_CONSOLE=UTF-8 NO_COLOR=1");
  EXPECT_EQ(plain.screen.find("\x1b[1m"), std::string::npos) << plain.screen;
  // Finding the words in one piece shows that no escape sequence splits them, and that the check
  // before did not pass on an empty screen.
  EXPECT_NE(plain.screen.find(Utf8(u8"本を読みます")), std::string::npos) << plain.screen;
}

TEST(ArchiveSearchTest, TheUtf8ConsoleTakesAndShowsUtf8) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  // With this LANG both the arguments and the output are UTF-8, unlike the CP932 words that the
  // other tests pass.
  const E2eResult r = archive.Run({"search", Utf8(u8"本"), "--handle", Utf8(u8"みずき")}, {"LANG=C.UTF-8"});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_NE(r.screen.find(Utf8(u8"  みずき  Re(1) 今日の天気  ")), std::string::npos) << r.screen;
}

TEST(ArchiveSearchTest, ALimitShowsTheNewestAndSaysThereIsMore) {
  ArchiveE2e archive;
  archive.WriteLog("a.log", ThreeArticles());
  ASSERT_EQ(archive.Run({"add", "--host", "k", "a.log"}).exit_code, 0);
  const E2eResult r = archive.Run({"search", "--limit", "1", "雨"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_THAT(r, ShowsText("  たくみ  新しいモデム  "));
  // The notice goes to the error stream, so the output itself holds nothing but results.
  EXPECT_THAT(AsText(r.errors), ShowsText("orben-archive: 新しい順に 1 件を表示しました。--limit 0 で全部を表示します。\n"));
  // Without words the filters alone select.
  const std::vector<nlohmann::json> by_handle = archive.SearchJson({"--handle", "たくみ"});
  ASSERT_EQ(by_handle.size(), 1u);
  EXPECT_EQ(by_handle[0]["number"], 7);
  EXPECT_EQ(archive.SearchJson({"--title", "天気"}).size(), 2u);
  EXPECT_EQ(archive.SearchJson({"--since", "1996-12-21", "--until", "1996-12-21"}).size(), 1u);
  // A date may be cut to the month or the year. All three articles are from December 1996, so
  // --since 1996-12 keeps them all and --until 1995 keeps none.
  EXPECT_EQ(archive.SearchJson({"--since", "1996-12"}).size(), 3u);
  EXPECT_EQ(archive.SearchJson({"--until", "1995"}).size(), 0u);
}

}  // namespace
