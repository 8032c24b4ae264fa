// The words of a search: how they split into terms, which tokens the index
// must hold for each, which terms are checked in the fields, the FTS5 query,
// and where a term stands in a field.
#include "archive/search_terms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

using Lines = std::vector<std::string>;

std::vector<SearchTerm> Parse(std::string_view cp932) { return ParseSearchWords(ToUtf8(cp932)); }

// Folded forms are UTF-8; they go back to CP932 so that they compare with the plain literals of
// the tests.
Lines FoldedTerms(const std::vector<SearchTerm>& terms) {
  Lines folded;
  for (const SearchTerm& term : terms) folded.push_back(ToCp932(term.folded));
  return folded;
}

// The second line separates with the ideographic space, which counts as a blank too. A quote that
// is never closed runs to the end of the words, and empty quotes give no term at all rather than
// an empty one.
TEST(SearchTermsTest, BlanksSeparateWordsAndQuotesKeepAPhraseAsWritten) {
  EXPECT_TEXT_EQ(FoldedTerms(Parse("天気  雨")), (Lines{"天気", "雨"}));
  EXPECT_TEXT_EQ(FoldedTerms(Parse("天気　雨")), (Lines{"天気", "雨"}));
  EXPECT_TEXT_EQ(FoldedTerms(Parse("\"雨の 日\" Modem")), (Lines{"雨の 日", "modem"}));
  EXPECT_TEXT_EQ(FoldedTerms(Parse("\"open end")), (Lines{"open end"}));
  EXPECT_TEXT_EQ(FoldedTerms(Parse("\"\"  ")), (Lines{}));
}

struct TermCase {
  const char* word;  // CP932
  std::vector<std::string> tokens;
  bool checked;
  const char* name;
};

class SearchTermTokensTest : public ::testing::TestWithParam<TermCase> {};

TEST_P(SearchTermTokensTest, TokensAndWhetherTheFieldsAreChecked) {
  const std::vector<SearchTerm> terms = Parse(GetParam().word);
  // ASSERT, because terms[0] is read next and would be out of range for an empty list.
  ASSERT_EQ(terms.size(), 1u);
  Lines tokens;
  for (const std::string& token : terms[0].tokens) tokens.push_back(ToCp932(token));
  EXPECT_TEXT_EQ(tokens, GetParam().tokens);
  EXPECT_EQ(terms[0].checked, GetParam().checked);
}

// Several tokens say that the pieces occur, not that they stand together: 天気予想、予報 holds 天気, 気予 and
// 予報 but not 天気予報, so the fields are checked. A repeated token is listed once, which again loses
// the phrase. Punctuation gives no token, so the fields alone can decide.
INSTANTIATE_TEST_SUITE_P(
    Words, SearchTermTokensTest,
    ::testing::Values(TermCase{"雨", {"雨"}, false, "OneCharacter"},
                      TermCase{"天気", {"天気"}, false, "TwoCharacters"},
                      TermCase{"天気予報", {"天気", "気予", "予報"}, true, "FourCharacters"},
                      TermCase{"MoDem", {"modem"}, false, "AsciiWord"},
                      TermCase{"12月", {"12", "月"}, true, "DigitsAndKanji"},
                      TermCase{"\"雨 雨\"", {"雨"}, true, "PhraseOfOneTokenTwice"},
                      TermCase{"。", {}, true, "PunctuationOnly"}),
    [](const auto& instance) { return CaseName(instance.param.name); });

// The tokens are joined with AND and not as an FTS5 phrase, since an index with detail = none
// keeps no positions.
TEST(SearchTermsTest, TheQueryJoinsEveryTokenOfEveryTermWithAnd) {
  EXPECT_TEXT_EQ(ToCp932(MatchExpression(Parse("天気予報 雨"))),
                 "\"天気\" AND \"気予\" AND \"予報\" AND \"雨\"");
  // Without tokens the expression is empty; it is no query for FTS5, and the caller has to go by
  // NeedsCheck instead.
  EXPECT_EQ(MatchExpression(Parse("。、")), "");
}

// One term that needs the check is enough to make the whole search need it.
TEST(SearchTermsTest, OnlyTermsThatOneTokenSaysExactlyNeedNoCheck) {
  EXPECT_FALSE(NeedsCheck(Parse("雨 天気 modem")));
  EXPECT_TRUE(NeedsCheck(Parse("雨 天気予報")));
  EXPECT_TRUE(NeedsCheck(Parse("。")));  // no token: every article is looked at
}

// Places are bytes of the field as written, not of its folded form: ＰＣ stands after three
// characters of 3 bytes, at 9, and is 6 bytes long though the term has 2.
TEST(SearchTermsTest, FindsTheFirstPlaceInTheFieldsOwnBytesFolded) {
  const std::string field = ToUtf8("今日はＰＣの話。pc と Pc");
  const std::optional<TermPlace> place = FindTerm(field, Parse("pC")[0]);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(field.substr(place->at, place->size), ToUtf8("ＰＣ"));
  // The blank of a phrase has to be in the field, and の話 has none.
  EXPECT_FALSE(FindTerm(field, Parse("\"の 話\"")[0]).has_value());
  // The search goes on past ＰＣ at 9, which is followed by の, to the pc at 24.
  const std::optional<TermPlace> phrase = FindTerm(field, Parse("\"pc と\"")[0]);
  ASSERT_TRUE(phrase.has_value());
  EXPECT_EQ(field.substr(phrase->at, phrase->size), ToUtf8("pc と"));
}

}  // namespace
