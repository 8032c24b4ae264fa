// What both export forms write, in UTF-8: the log as a whole and one article
// with its text as the article display takes it from the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/log_date.h"
#include "index/article_index.h"
#include "parsers/host_code.h"
#include "platform/cp932_utf8_table.h"
#include "platform/line_reader.h"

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
};

// Reads the articles of an ExportLog from the log file, one after another:
// the fields of each from the index, its text line by line from the log.
class ExportArticleReader {
 public:
  // Opens the log (a failure is a run-time error) and finds where every
  // article begins in it, in one count of its lines.
  explicit ExportArticleReader(const ExportLog& log);

  // Article `slot` of the table, without its text. Bytes that are not CP932
  // (half a character at the end of a cut title, line noise) become U+FFFD.
  ExportArticle Read(int slot);
  // Hands the lines of article `slot`, as the article display takes them
  // from the log, to `take` in UTF-8, one at a time (a line stays valid until
  // the next).
  void ReadText(int slot, const std::function<void(std::string_view utf8)>& take);
  // The board `number` of the index, in UTF-8.
  ExportBoard Board(int number);

 private:
  const ExportLog& log_;
  LineReader reader_;
  Cp932Utf8Table to_utf8_;
  std::vector<std::uint64_t> starts_;  // where each slot's article begins (slot 0 unused)
  std::unique_ptr<char[]> line_;       // one line in UTF-8
};
