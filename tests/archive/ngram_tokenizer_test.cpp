// The tokenizer of the full-text index: the unigrams and bigrams of runs of
// Japanese, ASCII words in lower case, separators that give no token, and
// the query form; then registered with FTS5, where words of one, two and
// three characters are found.
#include "archive/ngram_tokenizer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using Lines = std::vector<std::string>;

// The tokens of a CP932 text (taken to UTF-8 first), back in CP932 for the
// comparison; a token at the place of the one before it is marked "+".
Lines TokensOf(std::string_view cp932, ngram::Mode mode = ngram::Mode::kDocument) {
  Lines tokens;
  ngram::Tokenize(ToUtf8(cp932), mode, [&](std::string_view token, std::size_t, std::size_t, bool colocated) {
    tokens.push_back((colocated ? "+" : "") + ToCp932(token));
    return true;
  });
  return tokens;
}

TEST(NgramTokenizerTest, JapaneseGivesEveryBigramWithEveryCharacterBesideIt) {
  EXPECT_TEXT_EQ(TokensOf("今日は雨"), (Lines{"今日", "+今", "日は", "+日", "は雨", "+は", "雨"}));
  EXPECT_TEXT_EQ(TokensOf("雨"), (Lines{"雨"}));
}

TEST(NgramTokenizerTest, AsciiWordsAreTakenInLowerCaseAndFullWidthAsAscii) {
  EXPECT_TEXT_EQ(TokensOf("Hello WORLD_2"), (Lines{"hello", "world", "2"}));
  EXPECT_TEXT_EQ(TokensOf("ＰＣ９８"), (Lines{"pc98"}));
  EXPECT_TEXT_EQ(TokensOf("12月の"), (Lines{"12", "月の", "+月", "の"}));
}

TEST(NgramTokenizerTest, PunctuationBracketsAndBoxDrawingSeparateRuns) {
  EXPECT_TEXT_EQ(TokensOf("天気。「雨」━━★"), (Lines{"天気", "+天", "気", "雨"}));
  EXPECT_TEXT_EQ(TokensOf("天気　雨"), (Lines{"天気", "+天", "気", "雨"}));  // the ideographic space
  EXPECT_TEXT_EQ(TokensOf("ー々〇"), (Lines{"ー々", "+ー", "々〇", "+々", "〇"}));
}

TEST(NgramTokenizerTest, BytesThatAreNoUtf8SeparateAndNothingIsReadPastTheEnd) {
  Lines tokens;
  ngram::Tokenize("ab\xFF\xE3\x81" "cd\xE3", ngram::Mode::kDocument,
                  [&](std::string_view token, std::size_t start, std::size_t end, bool) {
                    tokens.emplace_back(token);
                    EXPECT_LE(start, end);
                    EXPECT_LE(end, 9u);
                    return true;
                  });
  EXPECT_TEXT_EQ(tokens, (Lines{"ab", "cd"}));
}

TEST(NgramTokenizerTest, AQueryStringGivesItsBigramsAloneOrItsOneCharacter) {
  EXPECT_TEXT_EQ(TokensOf("天気予報", ngram::Mode::kQuery), (Lines{"天気", "気予", "予報"}));
  EXPECT_TEXT_EQ(TokensOf("雨", ngram::Mode::kQuery), (Lines{"雨"}));
  EXPECT_TEXT_EQ(TokensOf("PC", ngram::Mode::kQuery), (Lines{"pc"}));
}

TEST(NgramTokenizerTest, TokensPointAtTheBytesTheyComeFrom) {
  const std::string text = ToUtf8("aＢ天気");
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  ngram::Tokenize(text, ngram::Mode::kDocument, [&](std::string_view, std::size_t start, std::size_t end, bool) {
    ranges.emplace_back(start, end);
    return true;
  });
  // "a" 1 byte, "Ｂ" 3, "天" 3, "気" 3.
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 4}, {4, 10}, {4, 7}, {7, 10}};
  EXPECT_EQ(ranges, expected);
}

// The tokenizer in a real FTS5 table, as the archive's schema uses it.
class NgramIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ngram::RegisterNgramTokenizer(db_, ":memory:");
    Exec("CREATE VIRTUAL TABLE t USING fts5(x, tokenize = 'orben_ngram', detail = none)");
    for (const char* text : {"今日は一日中雨が降っていた", "天気予報を見た", "Modem SPEED 9600",
                             "雨天"}) {
      Exec("INSERT INTO t (x) VALUES ('" + ToUtf8(text) + "')");
    }
  }
  void TearDown() override { sqlite3_close(db_); }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  }
  // The rowids of the rows that match, newest first.
  std::vector<int> Match(std::string_view cp932) {
    std::vector<int> rows;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT rowid FROM t WHERE t MATCH ?1 ORDER BY rowid DESC";
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    const std::string query = ToUtf8(cp932);
    sqlite3_bind_text(statement, 1, query.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) rows.push_back(sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    return rows;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(NgramIndexTest, FindsWordsOfOneTwoAndThreeCharactersAndAsciiInAnyCase) {
  EXPECT_EQ(Match("\"雨\""), (std::vector<int>{4, 1}));
  EXPECT_EQ(Match("\"天気\""), (std::vector<int>{2}));
  EXPECT_EQ(Match("\"一日\" AND \"日中\""), (std::vector<int>{1}));
  EXPECT_EQ(Match("\"modem\""), (std::vector<int>{3}));
  EXPECT_EQ(Match("\"ｓｐｅｅｄ\""), (std::vector<int>{3}));
  EXPECT_EQ(Match("\"晴\""), (std::vector<int>{}));
}

}  // namespace
