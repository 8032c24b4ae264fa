// Units of the archive on their own: the schema brought up to its version
// (and what it refuses), the texts stored in UTF-8 with the log's bytes kept
// only where the UTF-8 does not give them back, and the spans of dates the
// filters take.
#include <gtest/gtest.h>

#include <string>

#include "archive/article_filter.h"
#include "archive/article_ids.h"
#include "archive/ngram_tokenizer.h"
#include "archive/schema.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_text.h"
#include "support/case_name.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

namespace {

class SchemaTest : public ::testing::Test {
 protected:
  // A :memory: database belongs to its connection alone, so each test starts with an empty one.
  // The tokenizer is registered before the first Settle because SQLite looks it up by name when
  // the full-text table is created.
  SchemaTest() : db_(":memory:", SqliteConnection::Mode::kReadWriteCreate) {
    ngram::RegisterNgramTokenizer(db_.handle(), ":memory:");
  }
  SqliteConnection db_;
};

// Settled.version is the version found on entry, not the one reached: 0 for a new file, as
// SQLite's user_version starts at 0, and kVersion on the second call, which finds nothing left to
// do.
TEST_F(SchemaTest, ANewFileIsBroughtToTheVersionAndMarkedAsAnArchive) {
  const schema::Settled settled = schema::Settle(db_, true);
  EXPECT_EQ(settled.state, schema::State::kReady);
  EXPECT_EQ(settled.version, 0);
  EXPECT_EQ(db_.QueryInt("PRAGMA user_version"), schema::kVersion);
  EXPECT_EQ(db_.QueryInt("PRAGMA application_id"), schema::kApplicationId);
  EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM sqlite_schema WHERE name = 'article_fts'"), 1);
  const schema::Settled again = schema::Settle(db_, true);
  EXPECT_EQ(again.state, schema::State::kReady);
  EXPECT_EQ(again.version, schema::kVersion);
}

TEST_F(SchemaTest, ANewerFileOrAnotherProgramsIsLeftAsItIs) {
  schema::Settle(db_, true);
  // 7 has to stay above schema::kVersion, or this would no longer be a newer file.
  db_.Execute("PRAGMA user_version = 7");
  EXPECT_EQ(schema::Settle(db_, true).state, schema::State::kNewer);
  EXPECT_EQ(db_.QueryInt("PRAGMA user_version"), 7);

  // No tokenizer is registered here: Settle has to tell a foreign file from its contents before it
  // creates anything. The count of 1 is the notes table alone.
  SqliteConnection other(":memory:", SqliteConnection::Mode::kReadWriteCreate);
  other.Execute("CREATE TABLE notes (text)");
  EXPECT_EQ(schema::Settle(other, true).state, schema::State::kForeign);
  EXPECT_EQ(other.QueryInt("SELECT count(*) FROM sqlite_schema"), 1);
}

// With false Settle may not write. The empty database stands at version 0, so it would need the
// upgrade, and its schema must still be empty afterwards.
TEST_F(SchemaTest, AnOlderFileIsNotUpgradedWithoutWriting) {
  EXPECT_EQ(schema::Settle(db_, false).state, schema::State::kReadOnly);
  EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM sqlite_schema"), 0);
}

// Plain literals are CP932 here; the expected UTF-8 goes through Utf8 or is plain ASCII.
struct TextCase {
  std::string cp932;
  std::string utf8;
  bool kept;  // the CP932 bytes are kept beside the UTF-8
  const char* name;
};

class StoredTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StoredTextTest, TheLogsBytesAreKeptOnlyWhereTheUtf8DoesNotGiveThemBack) {
  StoredTextMaker maker;
  std::string utf8, original;
  maker.Text(GetParam().cp932, utf8, original);
  EXPECT_EQ(utf8, GetParam().utf8);
  EXPECT_EQ(original, GetParam().kept ? GetParam().cp932 : "");
}

// CR LF is stored as LF and turned back into CR LF, so a lone LF would come back changed and its
// bytes are kept. 纊 has two codes in CP932, and 0xED40 is not the one the way back gives. The
// lengths 6 and 5 are given because a NUL would end the literal early.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTextTest,
    ::testing::Values(
        TextCase{"今日は雨。\r\nabc\r\n", Utf8(u8"今日は雨。\nabc\n"), false, "Plain"},
        TextCase{"\x87\x40 \x87\x54\r\n", Utf8(u8"① Ⅰ\n"), false, "NecRowCharactersOfOneCode"},
        TextCase{"\xED\x40\r\n", Utf8(u8"纊\n"), true, "NecSelectedIbmOfTwoCodes"},
        TextCase{"ab\xFF\r\n", "ab" + Utf8(u8"\uFFFD") + "\n", true, "NoCp932"},
        TextCase{"\x82", Utf8(u8"\uFFFD"), true, "HalfACharacter"},
        TextCase{"a\nb\r\n", "a\nb\n", true, "LineFeedInALine"},
        TextCase{std::string("a\0b\x1b\r\n", 6), std::string("a\0b\x1b\n", 5), false, "ControlBytes"}),
    [](const auto& instance) { return CaseName(instance.param.name); });

// Both ends of a span belong to it, so a year ends one second before the next begins and a full
// time to the second has first equal to last.
TEST(ArchiveDateSpanTest, AYearAMonthADayOrAMinuteCoverTheirWholeSpan) {
  const auto span = [](std::string_view text) { return ReadDateSpan(text); };
  const std::int64_t year = SecondsOf(LogDate{.year = 1996, .month = 1, .day = 1});
  ASSERT_TRUE(span("1996").has_value());
  EXPECT_EQ(span("1996")->first, year);
  EXPECT_EQ(span("1996")->last, SecondsOf(LogDate{.year = 1997, .month = 1, .day = 1}) - 1);
  // 1996 is a leap year, so February ends on the 29th; December below has to find its end across
  // the turn of the year.
  EXPECT_EQ(span("1996-02")->last, SecondsOf(LogDate{.year = 1996, .month = 2, .day = 29, .hour = 23,
                                                     .minute = 59, .second = 59}));
  EXPECT_EQ(span("1996-12")->last, SecondsOf(LogDate{.year = 1996, .month = 12, .day = 31, .hour = 23,
                                                     .minute = 59, .second = 59}));
  EXPECT_EQ(span("1996-12-20 23:31")->first,
            SecondsOf(LogDate{.year = 1996, .month = 12, .day = 20, .hour = 23, .minute = 31}));
  EXPECT_EQ(span("1996-12-20T23:31")->last - span("1996-12-20T23:31")->first, 59);
  EXPECT_EQ(span("1996-12-20T23:31:02")->last, span("1996-12-20T23:31:02")->first);
  // Months and days need two digits, must be in range, and nothing may follow the date.
  for (std::string_view bad : {"", "96", "1996-13", "1996-1-2", "1996-12-20X", "96/12/20", "1996-12-32"}) {
    EXPECT_FALSE(span(bad).has_value()) << bad;
  }
}

TEST(ArchiveIdTest, IdsStandInDateOrderAndAnArticleWithoutADateComesFirst) {
  const LogDate earlier{.year = 1996, .month = 12, .day = 20, .hour = 23, .minute = 31, .second = 2};
  const LogDate later{.year = 1996, .month = 12, .day = 20, .hour = 23, .minute = 31, .second = 3};
  // Each second has a block of kIdsPerSecond ids, so articles of one second can be told apart and
  // still come before those of the next.
  EXPECT_EQ(FirstIdOf(later) - FirstIdOf(earlier), kIdsPerSecond);
  EXPECT_EQ(FirstIdOf(std::nullopt), 1);  // 0 names no article
  EXPECT_LT(FirstIdOf(LogDate{.year = 2069, .month = 12, .day = 31}), std::int64_t{1} << 40);
}

}  // namespace
