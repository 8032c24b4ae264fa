/*
 * Tests how the article held in temp.002 is saved under the first free numbered name, counting
 * from CutCount. The fixture fills temp.002 before each test, and Cut makes one complete call.
 * File contents, screen text and counter are checked together, because the counter one call leaves
 * behind is where the next call starts searching.
 */
#include "reader/cut_article.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/runtime_error.h"
#include "support/screen_matcher.h"
#include "support/test_session.h"
#include "support/text_diff.h"

namespace {

constexpr std::string_view kArticle = "Message  #12 (ALICE)\r\nこんにちは。\r\n";

class CutArticleTest : public ::testing::Test {
 protected:
  CutArticleTest() {
    ts.UseFileNames();
    ts.WriteFile("temp.002", kArticle);
  }

  // One empty answer serves the return key prompt, which comes after a failed search as well as
  // after a successful cut. Leftover input would mean the prompt was not reached.
  void Cut() {
    ts.Type({""});
    CutArticle(ts.console(), ts.setup().files, ts.run().counters);
    EXPECT_FALSE(ts.console().InputLeft());
  }
  std::int16_t CutCount() { return ts.run().counters.CutCount; }

  TestSession ts;
};

TEST_F(CutArticleTest, WritesNumberZeroThenOne) {
  Cut();
  EXPECT_TEXT_EQ(ts.console().output(),
                 "この書き込みを切り出します。\n"
                 "カットアーティクルファイル名 : TEST.0\n"
                 "書き込みを切り出しました。\n"
                 "【リターンキーを押して下さい】");
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.0"), kArticle);
  EXPECT_EQ(CutCount(), 1);

  ts.WriteFile("temp.002", "second\r\n");
  Cut();
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.1"), "second\r\n");
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.0"), kArticle);
  EXPECT_EQ(CutCount(), 2);
}

// Files hold numbers 0 to 4 and a directory holds 5, so the search lands on 6 and leaves the
// counter at 7, one past the number used.
TEST_F(CutArticleTest, PassesOverExistingFilesWithoutChangingThem) {
  for (int n = 0; n <= 4; ++n) ts.WriteFile("TEST." + std::to_string(n), "kept\r\n");
  std::filesystem::create_directory(ts.dir() / "TEST.5");  // a directory is never written either
  Cut();
  for (int n = 0; n <= 4; ++n) EXPECT_TEXT_EQ(ts.ReadFile("TEST." + std::to_string(n)), "kept\r\n");
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.6"), kArticle);
  EXPECT_EQ(CutCount(), 7);
  EXPECT_THAT(ts.console(), ShowsText("名 : TEST.6\n"));
}

TEST_F(CutArticleTest, SearchesFromTheCounterOn) {
  ts.run().counters.CutCount = 3;
  Cut();
  EXPECT_FALSE(ts.Exists("TEST.0"));
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.3"), kArticle);
}

// Both remaining numbers are taken, so the counter comes to rest at 1000. The second call starts
// there and must neither wrap round nor count further.
TEST_F(CutArticleTest, StopsAfterNumber999) {
  ts.run().counters.CutCount = 998;
  ts.WriteFile("TEST.998", "kept\r\n");
  ts.WriteFile("TEST.999", "kept\r\n");
  Cut();
  EXPECT_TEXT_EQ(ts.console().output(),
                 "カットアーティクルを作れません。\n【リターンキーを押して下さい】");
  EXPECT_EQ(CutCount(), 1000);
  EXPECT_FALSE(ts.Exists("TEST.1000"));
  Cut();
  EXPECT_EQ(CutCount(), 1000);
  EXPECT_TEXT_EQ(ts.ReadFile("TEST.999"), "kept\r\n");
}

TEST_F(CutArticleTest, TheNameIsShownWithItsDirectory) {
  std::filesystem::create_directory(ts.dir() / "cut");
  ts.setup().files.CutBase = "cut/TEST";
  Cut();
  EXPECT_THAT(ts.console(), ShowsText("名 : cut/TEST.0\n"));
  EXPECT_TEXT_EQ(ts.ReadFile("cut/TEST.0"), kArticle);
}

// The name is announced before the file is made, so the screen shows which
// cut file could not be created.
TEST_F(CutArticleTest, AMissingDirectoryIsARuntimeErrorAfterTheNameIsShown) {
  ts.setup().files.CutBase = "nowhere/TEST";
  // Called directly instead of through Cut, because the exception comes before the return key
  // prompt and a typed answer would stay unused.
  EXPECT_THROW(CutArticle(ts.console(), ts.setup().files, ts.run().counters), RuntimeError);
  EXPECT_TEXT_EQ(ts.console().output(),
                 "この書き込みを切り出します。\n"
                 "カットアーティクルファイル名 : nowhere/TEST.0\n");
  EXPECT_EQ(ts.run().counters.CutCount, 0);
}

}  // namespace
