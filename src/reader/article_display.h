// The article display: copies one article from the log into temp.002 as it
// stands and into temp.000 quoted with ">".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"
#include "reader/reader_state.h"

class LineReader;
struct FileNames;
struct HostRun;

// ">" followed by the line, cut to 255 bytes.
std::string QuoteLine(std::string_view line);

// One end-of-article rule and the host kinds it holds for; a line ends the
// article when any rule of the run's host kind says so.
struct EndRule {
  HostSet hosts;
  bool (*ends)(std::string_view line);
};
std::span<const EndRule> EndRules();

// True when `line` ends an article for `host_type` (the last line of the log
// is told apart by the caller).
bool EndsArticle(HostCode host_type, std::string_view line);

// The lines of one article from where `log` stands, one at a time: its
// first line whatever it holds (an article at LogLine 0 gives an empty first
// line instead, and `log` stands at the log's first line), then every line
// up to the one that ends the article for `host_type` (not included), the
// last line of the log never. The article display and the export both take
// an article's lines through it.
class ArticleLines {
 public:
  ArticleLines(LineReader& log, HostCode host_type, std::int32_t log_line)
      : log_(log), host_type_(host_type), log_line_(log_line) {}
  // The next line in `line` (valid until the next call); false after the
  // article's last.
  bool Next(std::string_view& line);

 private:
  LineReader& log_;
  HostCode host_type_;
  std::int32_t log_line_;
  bool first_ = true;
  bool done_ = false;
};

// Reads `log` again from its first line and hands `take` the lines of the
// article that begins at log line `log_line`, in order: that line whatever it
// holds, then every line up to the one that ends the article for `host_type`
// (not included), through ArticleLines. At least one line is handed over.
void ReadArticleLines(LineReader& log, HostCode host_type, std::int32_t log_line,
                      const std::function<void(std::string_view line)>& take);

// Reads `log` again from its first line and copies the article of the host
// run's entry state.CurrentArticle into the work files; clears
// state.SkipBackward.
void ExtractArticle(const FileNames& files, const HostRun& host, LineReader& log,
                    ReaderState& state);
