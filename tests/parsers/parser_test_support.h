// What the log parser tests share: a log made of lines as a session records
// them, parsing it from memory, and the checks of an index entry and a board.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/cp932_printing.h"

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

// Parses `log` into `index` as it stands: a test may fill the index
// beforehand to see what the parser starts afresh.
inline void ParseInto(ArticleIndex& index, LogParser parse, HostCode host_type,
                      std::string_view log) {
  LineReader reader(LineReader::Bytes{log});
  parse(reader, host_type, index);
}

// A log parsed into a fresh index.
struct ParsedLog {
  ParsedLog(LogParser parse, HostCode host_type, const Lines& lines)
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
  LogParserTest(LogParser parse, HostCode host_type)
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
  LogParser parse_;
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

// BoardTable row n holds the board numbered `number`, its id and its title.
inline void ExpectBoard(const ArticleIndex& index, int n, int number, std::string_view id,
                        std::string_view title) {
  SCOPED_TRACE("board " + std::to_string(n));
  EXPECT_EQ(index.Board(n).BoardNumber, number);
  EXPECT_EQ(index.Board(n).BoardId, id);
  EXPECT_EQ(index.Board(n).BoardTitle, title);
}

}  // namespace parser_test
