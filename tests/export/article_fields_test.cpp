// The cleaning of an article's fields (export/article_fields.h) on made-up
// records, one row per rule and edge: fields cut to their width, marks the
// cut left half, full-width padding, lines the layout moved.
#include "export/article_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "export/log_articles.h"
#include "support/cp932_printing.h"

namespace {

using enum HostCode;

// The plain fields are what goes into the article and the clean_ ones what must come out. The text
// holds the article's own lines; it is empty in rows whose result follows from the fields alone.
struct Row {
  const char* what;
  HostCode host;
  std::string sender, handle, title, date, text;
  std::string clean_sender, clean_handle, clean_title, clean_date;
};

TEST(ArticleFieldsTest, EachRuleCleansWhatItNames) {
  // In the base note row the title "HAT 12:1 夏の計画" is the tail of "13:CHAT 12:1 夏の計画" in the text,
  // so the piece of the category and the 12:1 both go and "夏の計画" stays. In the row with a
  // character cut in half, \x82 is a CP932 lead byte with no second byte, so it is dropped while
  // the whole characters before it stay.
  const Row rows[] = {
      {"padding at either end", KT, " USR00012 ", "みずき　", "  今日の天気 ", "96/12/20 22:10:45", "",
       "USR00012", "みずき", "今日の天気", "96/12/20 22:10:45"},
      {"a character cut in half", KTC, "USR00012", "aみずき\x82", "題\x82", "96/12/20 22:10:45", "",
       "USR00012", "aみずき", "題", "96/12/20 22:10:45"},
      {"a date to the minute", ERIK, "USR00077", "USR00077", "件", "96/12/24 18:20 US",
       "  12 96/12/24 18:20 USR00077 (たろう ) 件\r\n", "USR00077", "たろう", "件", "96/12/24 18:20"},
      {"a handle with its brackets", IRIS, "USR00012 ", "[みずき]", "題", "93/06/01  9:05:07", "",
       "USR00012", "みずき", "題", "93/06/01  9:05:07"},
      {"a handle that lost its closing bracket", IRIS, "USR00012", "[ながいながいながいハンド", "題",
       "93/06/01 09:05:07", "", "USR00012", "ながいながいながいハンド", "題", "93/06/01 09:05:07"},
      {"a sender with its slash, a handle the index cut", HIME, "HM000012/", "ながいハンド", "題",
       "93/06/02 07:31:20", "\r\nMsgNo.00007          HM000012/ながいハンドルです\r\n", "HM000012",
       "ながいハンドルです", "題", "93/06/02 07:31:20"},
      {"a message line's handle", ERIK, "USR01234", "USR01234", "題", "96/12/24 21:30:05",
       "96/12/24 21:30:05 USR01234 ゆうき\r\n", "USR01234", "ゆうき", "題", "96/12/24 21:30:05"},
      {"a base note titled by its category's end", BNS, "USR00012", "みずき", "HAT 12:1 夏の計画",
       "93/05/20 21:00:00",
       "Basenote Info #00012 is from: USR00012 みずき\r\n"
       "Time: 93/05/20 21:00:00 Category 13:CHAT 12:1 夏の計画\r\n",
       "USR00012", "みずき", "夏の計画", "93/05/20 21:00:00"},
      {"a quoted display name", MAIL, "taro@example.com", "\"Taro Y\"", "件", "96/12/24 18:20:45", "",
       "taro@example.com", "Taro Y", "件", "96/12/24 18:20:45"},
  };
  for (const Row& row : rows) {
    LogArticle article;
    article.host_type = row.host;
    article.sender = row.sender;
    article.handle = row.handle;
    article.title = row.title;
    article.date = row.date;
    article.text = row.text;
    // The cleaning changes the article in place and needs the text set beforehand, as four rows
    // take their handle from it. The empty session user keeps a greeting's handle out of these
    // results.
    CleanArticleFields(SessionUser{}, article);
    EXPECT_EQ(Utf8Line(article.sender), Utf8Line(row.clean_sender)) << row.what;
    EXPECT_EQ(Utf8Line(article.handle), Utf8Line(row.clean_handle)) << row.what;
    EXPECT_EQ(Utf8Line(article.title), Utf8Line(row.clean_title)) << row.what;
    EXPECT_EQ(article.date, row.clean_date) << row.what;
  }
}

// The BigModel session's user is named by the login and the greeting before
// the first article; only that user's articles take the greeting's handle,
// and another host's greeting names nobody.
TEST(ArticleFieldsTest, TheSessionUserIsNamedByTheGreeting) {
  // Both readers get the same lines and differ in their host code alone, so a handle found by one
  // and not the other comes from the host.
  SessionUserReader bigmodel(BIGM);
  SessionUserReader kt(KT);
  for (const char* line : {"ＢｉｇＭｏｄｅｌ  こもれびネット", "ＩＤ：USR00021", "パスワード：",
                           "ようこそ はるか さん"}) {
    bigmodel.Feed(line);
    kt.Feed(line);
  }
  EXPECT_EQ(bigmodel.user().id, "USR00021");
  EXPECT_EQ(Utf8Line(bigmodel.user().handle), Utf8Line("はるか"));
  EXPECT_TRUE(kt.user().handle.empty());
  for (const char* sender : {"USR00021", "USR00012"}) {
    LogArticle article;
    article.host_type = BIGM;
    article.sender = sender;
    // The handle starts as a copy of the sender, so the test can tell a replaced handle from one
    // left alone: USR00021 becomes はるか, USR00012 stays as it is.
    article.handle = sender;
    CleanArticleFields(bigmodel.user(), article);
    // The std::string makes the comparison one of characters; between two const char pointers it
    // would compare addresses.
    EXPECT_EQ(Utf8Line(article.handle), Utf8Line(sender == std::string("USR00021") ? "はるか" : sender));
  }
}

}  // namespace
