// What both export forms write, in UTF-8: the log as a whole and one article
// with its text as the article display takes it from the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/log_date.h"
#include "index/article_index.h"
#include "parsers/host_code.h"
#include "platform/line_reader.h"
#include "platform/utf8_console.h"

// The log of one export: its host run's index and names.
struct ExportLog {
  std::string log_name;   // the LOG argument as given
  std::string base_name;  // what the message ids are built from
  HostCode host_type = HostCode::None;  // the final code (KTC, mmKS...)
  ArticleIndex index;
};

struct ExportBoard {
  int number = 0;
  std::string id;  // UTF-8
  std::string title;
};

struct ExportArticle {
  int slot = 0;  // 1 to ArticleCount, the table order
  const ArticleEntry* entry = nullptr;
  std::string sender;  // UTF-8, as are the other texts
  std::string handle;
  std::string title;
  std::string date;  // as written in the index
  std::optional<LogDate> when;
  ExportBoard board;
  std::vector<std::string> text;  // the article's lines
};

// Reads the articles of an ExportLog from the log file, one after another.
class ExportArticleReader {
 public:
  // Opens the log (a failure is a run-time error).
  explicit ExportArticleReader(const ExportLog& log);

  // Article `slot` of the table with its text read from the log. Bytes that
  // are not CP932 (half a character at the end of a cut title, line noise)
  // become U+FFFD.
  ExportArticle Read(int slot);
  // The board `number` of the index, in UTF-8.
  ExportBoard Board(int number);

 private:
  std::string Utf8(std::string_view cp932) { return Cp932ToUtf8(to_utf8_, cp932, nullptr); }

  const ExportLog& log_;
  LineReader reader_;
  IconvConverter to_utf8_{"UTF-8", "CP932"};
};
