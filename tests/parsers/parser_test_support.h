// What the log parser tests share: a log made of lines as a session records
// them, parsing it from memory, and the checks of an index entry and a board.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_log.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/cp932_printing.h"
#include "support/sample_logs.h"

namespace parser_test {

using Lines = std::vector<std::string>;

// The lines as the log holds them, each ended by CR LF.
template <typename LineList>
std::string JoinLines(const LineList& lines) {
  std::string log;
  for (std::string_view line : lines) {
    log += line;
    log += "\r\n";
  }
  return log;
}
inline std::string LogText(std::initializer_list<std::string_view> lines) {
  return JoinLines(lines);
}
inline std::string LogText(const Lines& lines) { return JoinLines(lines); }

// A family's parser on its own: its filters, and a post count that counts
// nothing.
template <typename Family>
struct ParserOf : Family {
  using Count = PostCount;
};

// A parser run on its own through the runner of the host run; host_type is
// the final HostType its Finish is given.
using ParseFunction = void (*)(LineReader& log, HostCode host_type, ArticleIndex& index);
template <typename Family>
void Parse(LineReader& log, HostCode host_type, ArticleIndex& index) {
  ReadHostLog<ParserOf<Family>>(log, host_type, index);
}

// Parses `log` into `index` as it stands: a test may fill the index
// beforehand to see what the parser starts afresh.
inline void ParseInto(ArticleIndex& index, ParseFunction parse, HostCode host_type,
                      std::string_view log) {
  LineReader reader(LineReader::Bytes{log});
  parse(reader, host_type, index);
}

// A log parsed into a fresh index.
struct ParsedLog {
  ParsedLog(ParseFunction parse, HostCode host_type, const Lines& lines)
      : bytes(LogText(lines)) {
    ParseInto(index, parse, host_type, bytes);
  }
  std::string bytes;
  ArticleIndex index;
};

// A fixture holding the log text (log_) and the index it was parsed into
// (index_). Before each parse the index is reset and given counts that the
// parser must start afresh.
class LogParserTest : public ::testing::Test {
 protected:
  LogParserTest(ParseFunction parse, HostCode host_type)
      : parse_(parse), host_type_(host_type) {}

  void Parse(std::initializer_list<std::string_view> lines) {
    log_ = LogText(lines);
    ParseText();
  }
  void ParseText() {
    index_.Reset();
    index_.ReadPointerCount = 7;  // the parser starts these afresh
    index_.MaxBoard = 42;
    ParseInto(index_, parse_, host_type_, log_);
  }

  std::string log_;
  ArticleIndex index_;

 private:
  ParseFunction parse_;
  HostCode host_type_;
};

// The fields of an index entry that a parser fills.
struct ExpectedEntry {
  std::string_view sender, handle, date, title;
  int board, number, res_to, log_line;
};

inline void ExpectEntry(const ArticleEntry& e, const ExpectedEntry& x) {
  EXPECT_EQ(e.Sender, x.sender);
  EXPECT_EQ(e.Handle, x.handle);
  EXPECT_EQ(e.Date, x.date);
  EXPECT_EQ(e.Title, x.title);
  EXPECT_EQ(e.Board, x.board);
  EXPECT_EQ(e.Number, x.number);
  EXPECT_EQ(e.ResTo, x.res_to);
  EXPECT_EQ(e.LogLine, x.log_line);
}

// The same, a failure naming the slot.
inline void ExpectEntry(const ArticleEntry& e, const ExpectedEntry& x, int slot) {
  SCOPED_TRACE("slot " + std::to_string(slot));
  ExpectEntry(e, x);
}

// Everything a parse leaves in the index: the counters, then every read
// pointer, article slot (also those past ArticleCount) and board that is not
// as the reset left it, one line each. Two parses agree when their texts are
// equal.
inline std::string IndexText(const ArticleIndex& index) {
  ArticleIndex reset;
  std::string text = "count " + std::to_string(index.ArticleCount) + " max board " +
                     std::to_string(index.MaxBoard) + " read pointers " +
                     std::to_string(index.ReadPointerCount) + "\n";
  for (int k = 1; k <= ArticleIndex::kReadPointers; ++k) {
    if (index.ReadPointer(k) == reset.ReadPointer(k)) continue;
    text += "read pointer " + std::to_string(k) + " " + index.ReadPointer(k).str() + "\n";
  }
  for (int i = 1; i <= ArticleIndex::kMaxArticles; ++i) {
    const ArticleEntry& e = index.Entry(i);
    std::string line = "[" + e.Sender.str() + "][" + e.Handle.str() + "][" + e.Date.str() + "][" +
                       e.Title.str() + "] board " + std::to_string(e.Board) + " number " +
                       std::to_string(e.Number) + " answers " + std::to_string(e.ResTo) +
                       " first " + std::to_string(e.BoardFirst) + " responses " +
                       std::to_string(e.ResCount) + (e.Unread ? " unread" : "") + " line " +
                       std::to_string(e.LogLine);
    static const std::string kReset = "[][][" + std::string(kResetDate) +
                                      "][] board 100 number 0 answers 0 first 0 responses 0 line 0";
    if (line != kReset) text += "slot " + std::to_string(i) + " " + line + "\n";
  }
  for (int n = 0; n < ArticleIndex::kBoards; ++n) {
    const BoardEntry& b = index.Board(n);
    const BoardEntry& r = reset.Board(n);
    if (b.BoardNumber == r.BoardNumber && b.BoardId == r.BoardId && b.BoardTitle == r.BoardTitle) {
      continue;
    }
    text += "board " + std::to_string(n) + " " + std::to_string(b.BoardNumber) + " [" +
            b.BoardId.str() + "][" + b.BoardTitle.str() + "]\n";
  }
  return text;
}

// The lines of a log file as the host run reads them.
inline Lines LinesOfFile(const std::string& path) {
  Lines lines;
  LineReader reader(path, LineReader::LineEnds::kLog);
  while (!reader.AtEnd()) lines.emplace_back(reader.Next());
  return lines;
}

// The lines of every sample session of examples/, in the order of their
// names.
inline std::vector<Lines> SampleLogLines() {
  std::vector<std::string> paths;
  for (const SampleLog& log : SampleLogs()) paths.push_back(log.Path());
  std::ranges::sort(paths);
  std::vector<Lines> logs;
  for (const std::string& path : paths) logs.push_back(LinesOfFile(path));
  return logs;
}

// BoardTable row n holds the board numbered `number`, its id and its title.
inline void ExpectBoard(const ArticleIndex& index, int n, int number, std::string_view id,
                        std::string_view title) {
  SCOPED_TRACE("board " + std::to_string(n));
  EXPECT_EQ(index.Board(n).BoardNumber, number);
  EXPECT_EQ(index.Board(n).BoardId, id);
  EXPECT_EQ(index.Board(n).BoardTitle, title);
}

}  // namespace parser_test
