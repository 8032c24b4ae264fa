#include "export/json_writer.h"
#include "export/export_output.h"
#include "platform/cp932_utf8_table.h"
#include "support/reference_json_document.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The document the writer makes, fed article by article.
std::string Written(const ExportLog& log, const std::vector<ExportBoard>& boards,
                    const std::vector<ReferenceArticle>& articles) {
  StringOutput out;
  JsonWriter writer(log, boards, out);
  for (const ReferenceArticle& article : articles) {
    writer.BeginArticle(article.article);
    for (const std::string& line : article.text) writer.TextLine(line);
    writer.EndArticle();
  }
  writer.Finish();
  return out.text();
}

std::string DumpedString(const std::string& utf8) { return nlohmann::json(utf8).dump(-1, ' ', false); }

std::string Appended(const std::string& utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

// Texts that need every escape, and the ones that need none.
const std::string kOdd = std::string("tab\there \"quoted\" back\\slash \x01\x1f\x7f\b\f\n\r") +
                         std::string(1, '\0') + Utf8(u8" 雑談 \uFFFD ｱ");

struct Fixture {
  Fixture() {
    log->log_name = "logs/hobby.log";
    log->host_type = HostCode::IRIS;
    for (int slot = 1; slot <= 4; ++slot) {
      ArticleEntry& entry = log->index.Entry(slot);
      entry.Board = static_cast<std::int16_t>(slot == 4 ? -1 : slot);
      entry.Number = slot == 3 ? -5 : 1230 + slot;
      entry.ResTo = 1230;
      entry.ResCount = static_cast<std::int16_t>(slot);
      entry.Unread = slot % 2 == 0;
    }
  }
  ReferenceArticle Article(int slot, std::vector<std::string> text) const {
    const ArticleEntry& entry = log->index.Entry(slot);
    const char* date = slot == 2 ? "00/00/00 00:00:00" : "96/12/20 23:31:02";
    return {.article = {.slot = slot,
                        .entry = &entry,
                        .sender = slot == 1 ? "USR00034" : kOdd,
                        .handle = Utf8(u8"ゆうき"),
                        .title = slot == 3 ? "" : kOdd,
                        .date = date,
                        .when = ParseLogDate(date),
                        .board = {}},
            .text = std::move(text)};
  }
  std::unique_ptr<ExportLog> log = std::make_unique<ExportLog>();
};

// The writer's document is the whole document dumped at once, byte for
// byte: empty lists, an empty text, one line and several, a reset date,
// numbers below zero, every escape, and a log name that is not UTF-8.
TEST(JsonWriterTest, WritesTheDocumentTheWholeDumpGave) {
  Fixture f;
  const std::vector<ExportBoard> boards = {{.number = 0, .id = "MAIL", .title = Utf8(u8"メール")},
                                           {.number = 2, .id = kOdd, .title = ""}};
  const std::vector<ReferenceArticle> articles = {
      f.Article(1, {"Message  #1231", kOdd, ""}), f.Article(2, {}), f.Article(3, {""}),
      f.Article(4, {std::string(300, 'x')})};
  struct Case {
    std::string log_name;
    std::vector<ExportBoard> boards;
    std::vector<ReferenceArticle> articles;
  } cases[] = {
      {"a.log", {}, {}},
      {"a.log", boards, {}},
      {"a.log", {}, {articles[1]}},
      {"logs/\"hobby\".log", boards, articles},
      {"\xff\x82 half.log", {boards[0]}, {articles[0], articles[3]}},
  };
  for (const Case& c : cases) {
    f.log->log_name = c.log_name;
    EXPECT_TEXT_EQ(Written(*f.log, c.boards, c.articles),
                   ReferenceJsonDocument(*f.log, c.boards, c.articles));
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
