#include "export/export_article.h"
#include "parsers/host_kinds.h"
#include "reader/article_display.h"
#include "support/text_diff.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string ReadSample(const std::string& name) {
  std::ifstream in(std::string(ORBEN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithLineFeeds(std::string log) {
  std::string fed;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') continue;
    fed += log[i] == '\r' ? '\n' : log[i];
  }
  return fed;
}

// The export reads each article from where it begins, found by one count
// of the log's lines, and hands over what the article display takes from
// the log (ReadArticleLines, from the first line each time), in UTF-8: an
// article at log line 0, a log whose lines end in line feeds alone, a log
// cut by a byte 26, and every sample log.
TEST(ExportArticleReaderTest, HandsTheLinesTheArticleDisplayTakes) {
  const std::string path = ::testing::TempDir() + "export_article.log";
  const std::string first_line_header =
      "[1/2] 93年6月1日(火) 9時05分07秒\r\nfrom USR00012 [みずき]\r\nTitle:一つ目\r\n本文\r\n"
      "---< メッセージ終了 >---\r\n\r\n[2/2] 93年6月2日(水) 9時05分07秒\r\n"
      "from USR00013 [ゆうき]\r\nTitle:二つ目\r\n本文\r\n---< メッセージ終了 >---\r\n";
  const std::string kt = ReadSample("ktbbs.log");
  struct Case {
    std::string what;
    std::string log;
    char letter;
  } cases[] = {
      {"an IRIS(彩) header on the log's first line", first_line_header, 'i'},
      {"lone line feeds", WithLineFeeds(kt), 'k'},
      {"a byte 26", kt.substr(0, kt.size() / 2) + "\x1a" + kt.substr(kt.size() / 2), 'k'},
      {"basenote.log", ReadSample("basenote.log"), 'b'},
      {"bigmodel.log", ReadSample("bigmodel.log"), 'g'},
      {"erika.log", ReadSample("erika.log"), 'e'},
      {"esemail.log", ReadSample("esemail.log"), 'n'},
      {"hime.log", ReadSample("hime.log"), 'h'},
      {"iris.log", ReadSample("iris.log"), 'i'},
      {"ktbbs.log", kt, 'k'},
      {"ktcbbs.log", ReadSample("ktcbbs.log"), 'k'},
      {"ktxmmm.log", ReadSample("ktxmmm.log"), 'm'},
      {"mmmup.log", ReadSample("mmmup.log"), 'u'},
      {"netcook.log", ReadSample("netcook.log"), 'c'},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.log;
    const HostKind& kind = *FindHostKind(c.letter);
    auto log = std::make_unique<ExportLog>();
    log->log_name = path;
    ReadHostRun(path, kind.code, kind.read, log->host_type, log->index);
    ASSERT_GT(log->index.ArticleCount, 0) << c.what;
    if (c.what.starts_with("an IRIS")) {
      EXPECT_EQ(log->index.Entry(1).LogLine, 0);
    }

    ExportArticleReader reader(*log);
    LineReader display(path, LineReader::LineEnds::kLog);
    for (int slot = log->index.ArticleCount; slot >= 1; --slot) {
      Lines exported;
      reader.ReadText(slot, [&](std::string_view utf8) { exported.emplace_back(utf8); });
      Lines shown;
      ReadArticleLines(display, log->host_type, log->index.Entry(slot).LogLine,
                       [&](std::string_view line) { shown.push_back(ToUtf8(line)); });
      EXPECT_TEXT_EQ(exported, shown) << c.what << ", slot " << slot;
    }
  }
  std::remove(path.c_str());
}

}  // namespace
