#include "export/json_writer.h"
#include "export/export_output.h"
#include "platform/cp932_utf8_table.h"
#include "support/reference_json_document.h"
#include "support/text_diff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The document the writer makes, fed article by article.
std::string Written(const JsonDocumentHead& head, const std::vector<ReferenceArticle>& articles) {
  StringOutput out;
  JsonWriter writer(head, out);
  for (const ReferenceArticle& article : articles) writer.Write(article.article, article.references);
  writer.Finish();
  return out.text();
}

std::string DumpedString(const std::string& utf8) { return nlohmann::json(utf8).dump(-1, ' ', false); }

std::string Appended(const std::string& utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

// CP932 texts that need every escape once in UTF-8, bytes that are not CP932
// among them, and the ones that need none.
const std::string kOdd = std::string("tab\there \"quoted\" back\\slash \x01\x1f\x7f\b\f\n") +
                         std::string(1, '\0') + " 雑談 \xff\x82 ｱ";

ReferenceArticle Article(int slot, std::string text) {
  LogArticle a;
  a.site = slot == 2 ? kOdd : "bbs";
  a.kind = HostCode::IRIS;
  a.host_type = HostCode::IRIS;
  a.slot = slot;
  a.board = {.number = static_cast<std::int16_t>(slot == 4 ? -1 : slot), .id = {}, .title = {}, .key = {}};
  a.number = slot == 3 ? -5 : 1230 + slot;
  a.note = slot;
  a.shown_number = a.number % 100;
  a.parent = slot == 1 ? 0 : 1230 + slot - 1;
  a.root = 1230;
  a.res_count = static_cast<std::int16_t>(slot);
  a.unread = slot % 2 == 0;
  a.sender = slot == 1 ? "USR00034" : kOdd;
  a.handle = "ゆうき";
  a.title = slot == 3 ? "" : kOdd;
  a.date = slot == 2 ? "00/00/00 00:00:00" : "96/12/20 23:31:02";
  a.when = ParseLogDate(a.date);
  a.message_id = "<" + std::to_string(a.number) + ".CHAT@iris.bbs.invalid>";
  a.mail.to = slot == 4 ? "yuki@example.jp" : "";
  a.mail.cc = slot == 4 ? kOdd : "";
  a.text = std::move(text);
  std::vector<std::string> references;
  for (int k = 1; k < slot; ++k) references.push_back("<" + std::to_string(1230 + k) + ".CHAT@iris.bbs.invalid>");
  return {.article = std::move(a), .references = std::move(references)};
}

// The writer's document is the whole document dumped at once, byte for
// byte: empty lists, an empty text, one line and several, a reset date,
// numbers below zero, every escape, references or none, a log name that is
// not UTF-8 and a document of no one log.
TEST(JsonWriterTest, WritesTheDocumentTheWholeDumpGave) {
  const std::vector<LogBoard> boards = {{.number = 0, .id = "MAIL", .title = "メール", .key = "0"},
                                        {.number = 2, .id = kOdd, .title = "", .key = kOdd}};
  const std::vector<ReferenceArticle> articles = {
      Article(1, "Message  #1231\r\n" + kOdd + "\r\n\r\n"), Article(2, ""), Article(3, "\r\n"),
      Article(4, std::string(300, 'x') + "\r\n")};
  struct Case {
    std::optional<std::string> log_name;
    std::vector<LogBoard> boards;
    std::vector<ReferenceArticle> articles;
  } cases[] = {
      {"a.log", {}, {}},
      {"a.log", boards, {}},
      {"a.log", {}, {articles[1]}},
      {"logs/\"hobby\".log", boards, articles},
      {"\xff\x82 half.log", {boards[0]}, {articles[0], articles[3]}},
      {std::nullopt, boards, articles},
  };
  for (const Case& c : cases) {
    const JsonDocumentHead head{.host = "IRIS", .site = "bbs", .log = c.log_name, .boards = c.boards};
    EXPECT_TEXT_EQ(Written(head, c.articles), ReferenceJsonDocument(head, c.articles));
  }
}

// Strings come out as nlohmann-json dumps them (without ASCII escapes): every
// byte below 0x80 alone and at every place of a run that the writer tests
// eight bytes at a time, and random texts converted from CP932.
TEST(JsonWriterTest, EscapesStringsAsNlohmannJsonDoes) {
  std::vector<std::string> texts;
  for (int byte = 0; byte < 0x80; ++byte) {
    const char c = static_cast<char>(byte);
    texts.push_back(std::string(1, c));
    for (std::size_t at = 0; at < 20; ++at) {
      std::string run(20, 'a');
      run[at] = c;
      texts.push_back(run);
    }
  }
  Cp932Utf8Table to_utf8;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 5000; ++i) {
    std::string cp932;
    for (int k = 0; k < i % 90; ++k) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      cp932 += static_cast<char>(state % 3 == 0 ? state % 0x30 : state >> 24);
    }
    texts.push_back(to_utf8.Utf8(cp932));
  }
  int differ = 0;
  for (const std::string& text : texts) {
    if (Appended(text) != DumpedString(text) && ++differ <= 5) {
      EXPECT_EQ(Appended(text), DumpedString(text));
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
