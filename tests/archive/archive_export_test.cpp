// orben-archive export end to end: the mbox and the JSON document of two
// logs that share articles, read back with Python's mailbox, email and json
// modules (tests/e2e/export_readback.py): each article once, with the ids
// the archive gave it, and the threads linked across the logs; Internet
// mail with its own Message-Id, To and Cc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/archive_e2e.h"
#include "support/sample_logs.h"
#include "support/screen_matcher.h"
#include "support/utf8_literals.h"

namespace {

using Json = nlohmann::json;

// Two logs sharing #2 and #3 (the second holds #3 whole): #2 and #3 answer
// #1, which only the first holds; #4 answers #3, #5 answers #4, and only
// the second holds them.
void AddTwoLogs(ArchiveE2e& archive) {
  archive.WriteLog("one.log",
                   KtLog({KtMessage{.number = 1, .date = "96/12/20 20:00:00", .title = "今日の天気"},
                          KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 雪", .lines = {"雪。"}},
                          KtMessage{.number = 3, .date = "96/12/21 10:00:00", .title = "Re(1) 晴れ",
                                    .lines = {"晴れ。"}}}));
  // #3 has the same number, date and title here as in one.log but one line more, so the archive
  // gets one article in two lengths.
  archive.WriteLog("two.log",
                   KtLog({KtMessage{.number = 2, .date = "96/12/20 21:00:00", .title = "Re(1) 雪", .lines = {"雪。"}},
                          KtMessage{.number = 3, .date = "96/12/21 10:00:00", .title = "Re(1) 晴れ",
                                    .lines = {"晴れ。", "風は冷たい。"}},
                          KtMessage{.number = 4, .date = "96/12/21 11:00:00", .title = "Re(3) 風",
                                    .lines = {"風邪に気を付けて。"}},
                          KtMessage{.number = 5, .date = "96/12/21 12:00:00", .title = "Re(4) 風",
                                    .lines = {"ありがとう。"}}}));
  // ASSERT_EQ leaves this helper and not the test that called it; a failed add is recorded and the
  // test runs on with what the archive holds.
  ASSERT_EQ(archive.Run({"add", "--host", "k", "one.log", "two.log"}).exit_code, 0);
}

// Runs export_readback.py on the two exported files and parses what it prints. If the pipe cannot
// be opened the result is null, and if the output is not JSON it is a discarded value, because
// parse is told not to throw. Callers therefore assert is_object() before they index the result.
// The file names are relative to the archive's folder, and the quotes keep a path with spaces in
// one piece.
Json ReadBack(const ArchiveE2e& archive, const std::string& mbox, const std::string& json) {
  const std::string command = std::string(ORBEN_PYTHON3) + " '" +
                              E2e::SourcePath("tests/e2e/export_readback.py") + "' '" + archive.Path(mbox) +
                              "' '" + archive.Path(json) + "' 2>'" + archive.Path("readback.err") + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return nullptr;
  std::string out;
  char buffer[4096];
  // The output is read to its end before pclose, which waits for the script; closing earlier would
  // cut the script off while it still writes.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << archive.e2e().ReadFile("readback.err");
  return Json::parse(out, nullptr, false);
}

// The output of each export run is saved to a file, both files go through ReadBack, and the
// threads are checked on the mbox and the set of ids on the JSON document.
TEST(ArchiveExportTest, TheMboxOfTwoLogsHoldsEachArticleOnceWithItsThreadAcrossTheLogs) {
  ArchiveE2e archive;
  AddTwoLogs(archive);
  const E2eResult mbox = archive.Run({"export", "--format", "mbox"});
  ASSERT_EQ(mbox.exit_code, 0) << mbox.errors;
  archive.e2e().WriteFile("out.mbox", mbox.screen);
  const E2eResult json = archive.Run({"export", "--format", "json"});
  ASSERT_EQ(json.exit_code, 0) << json.errors;
  archive.e2e().WriteFile("out.json", json.screen);
  const Json read = ReadBack(archive, "out.mbox", "out.json");
  ASSERT_TRUE(read.is_object());

  std::map<std::string, Json> by_id;
  for (const Json& message : read["mbox"]) {
    // emplace reports false for an id that is already in the map, so an article exported twice
    // fails here by name and not just through a wrong total.
    EXPECT_TRUE(by_id.emplace(message["id"].get<std::string>(), message).second) << message["id"];
  }
  ASSERT_EQ(by_id.size(), 5u);
  const auto id = [](int number) { return "<" + std::to_string(number) + ".2@kt.bbs.invalid>"; };
  // The lookups below use the map's operator[], which makes a null entry for an id that is
  // missing. #1 would then pass as having no parent, so the ids are checked first.
  for (int number = 1; number <= 5; ++number) EXPECT_TRUE(by_id.count(id(number))) << number;
  EXPECT_TRUE(by_id[id(1)]["in_reply_to"].is_null());
  EXPECT_EQ(by_id[id(2)]["in_reply_to"], id(1));
  EXPECT_EQ(by_id[id(4)]["in_reply_to"], id(3));
  // References runs from the start of the thread down to the direct parent: #4 answers #3, which
  // answers #1. For #5 the id of #4 is added at the end. #1 comes from one.log and #4 and #5 from
  // two.log, so the chain holds only if the threads are linked across the logs.
  EXPECT_EQ(by_id[id(4)]["references"], id(1) + " " + id(3));
  EXPECT_EQ(by_id[id(5)]["references"], id(1) + " " + id(3) + " " + id(4));
  // This line is in two.log's copy of #3 and not in one.log's, so finding it shows which copy was
  // exported.
  EXPECT_THAT(by_id[id(3)]["text"].get<std::vector<std::string>>(), ::testing::Contains(Utf8(u8"風は冷たい。")))
      << "the longer copy";
  EXPECT_EQ(by_id[id(5)]["title"], Utf8(u8"Re(4) 風"));

  const Json& document = read["json"];
  // The size is asserted because index 4 is read below, and reading past the end of a const JSON
  // array is undefined.
  ASSERT_EQ(document["articles"].size(), 5u);
  std::set<std::string> ids;
  for (const Json& article : document["articles"]) ids.insert(article["message_id"].get<std::string>());
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(document["articles"][4]["in_reply_to"], id(4));
}

TEST(ArchiveExportTest, TheFiltersSelectWhatIsExported) {
  ArchiveE2e archive;
  AddTwoLogs(archive);
  const E2eResult mbox = archive.Run({"export", "--format", "mbox", "--since", "1996-12-21"});
  ASSERT_EQ(mbox.exit_code, 0) << mbox.errors;
  archive.e2e().WriteFile("out.mbox", mbox.screen);
  archive.e2e().WriteFile("out.json", archive.Run({"export", "--format", "json", "--title", "風"}).screen);
  const Json read = ReadBack(archive, "out.mbox", "out.json");
  ASSERT_TRUE(read.is_object());
  // #3, #4 and #5 are dated 21 December; #1 and #2 are from the day before.
  EXPECT_EQ(read["mbox"].size(), 3u);
  // The titles of #4 and #5 hold the word. #3 has it in its text alone, which the title filter
  // does not count.
  EXPECT_EQ(read["json"]["articles"].size(), 2u);
  // A response whose parent is not exported still names it.
  EXPECT_EQ(read["mbox"][0]["in_reply_to"], "<1.2@kt.bbs.invalid>");
}

// The sample Internet mail log, its first mail sent to a second address as
// well and its third naming the second as the mail it answers.
std::string MailLog() {
  std::string log = SampleBytes("esemail.log");
  // Puts `added` right behind the first place where `line` stands. `line` includes its CRLF, so
  // the new header starts a line of its own. If the line is not found the log stays as it was, and
  // the checks on Cc and In-Reply-To fail.
  const auto insert_after = [&log](const std::string& line, const std::string& added) {
    const std::size_t at = log.find(line);
    if (at != std::string::npos) log.insert(at + line.size(), added);
  };
  // The four mails are expected to have the same To, so the first match is the one in the first
  // mail.
  insert_after("To: yuki@example.jp\r\n", "Cc: hanako@example.jp, taro@example.com\r\n");
  insert_after("Message-Id: <a1b2c3d4e5f60003.hanako@example.jp>\r\n",
               "In-Reply-To: <a1b2c3d4e5f60002.taro@example.com>\r\n");
  return log;
}

TEST(ArchiveExportTest, InternetMailKeepsItsOwnMessageIdToAndCc) {
  ArchiveE2e archive;
  archive.WriteLog("mail.log", MailLog());
  ASSERT_EQ(archive.Run({"add", "--host", "n", "mail.log"}).exit_code, 0);
  const E2eResult mbox = archive.Run({"export", "--format", "mbox"});
  ASSERT_EQ(mbox.exit_code, 0) << mbox.errors;
  archive.e2e().WriteFile("out.mbox", mbox.screen);
  // ReadBack needs both files, so the JSON is written as well, though this test looks at the mbox
  // alone.
  archive.e2e().WriteFile("out.json", archive.Run({"export", "--format", "json"}).screen);
  const Json read = ReadBack(archive, "out.mbox", "out.json");
  ASSERT_TRUE(read.is_object());
  const Json& mail = read["mbox"];
  // This also keeps the loop below within the four entries of kOwnIds, which stand in the order
  // the mails are exported.
  ASSERT_EQ(mail.size(), 4u);
  const char* const kOwnIds[] = {"<a1b2c3d4e5f60001.admin@example.com>", "<a1b2c3d4e5f60002.taro@example.com>",
                                 "<a1b2c3d4e5f60003.hanako@example.jp>", "<a1b2c3d4e5f60004.news@example.com>"};
  for (std::size_t i = 0; i < mail.size(); ++i) {
    EXPECT_EQ(mail[i]["id"], kOwnIds[i]);
    EXPECT_EQ(mail[i]["to"], "yuki@example.jp");
  }
  EXPECT_EQ(mail[0]["cc"], "hanako@example.jp, taro@example.com");
  EXPECT_TRUE(mail[1]["cc"].is_null());
  EXPECT_EQ(mail[2]["in_reply_to"], "<a1b2c3d4e5f60002.taro@example.com>");
  // The second mail is given no parent, so the chain is one id long and equals In-Reply-To.
  EXPECT_EQ(mail[2]["references"], "<a1b2c3d4e5f60002.taro@example.com>");
}

}  // namespace
