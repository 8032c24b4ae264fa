// The KT host run reads its log once, although the post count learns that a
// log is a KTCBBS log (a line beginning "MAIN Command>") only where that line
// stands, perhaps after the date lines whose board titles get a blank in
// front on KTCBBS, and after board-list lines that the blank keeps out. The
// reference here is the host run as it was read in two passes: the post
// count over the whole log first, then the parser told the final HostType
// from the start. Both must leave the same count, HostType and index on the
// sample sessions and on made-up logs that put those lines in every order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_log.h"
#include "parsers/kt_parser.h"
#include "parsers/parser_test_support.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/number.h"
#include "support/host_code_printing.h"

namespace {

// --- the two-pass reference ---

namespace reference {

std::int16_t CountPosts(std::string_view log, HostCode& host_type) {
  LineReader reader(LineReader::Bytes{log}, LineReader::LineEnds::kLog);
  std::int16_t total = 0;
  while (!reader.AtEnd()) {
    const std::string_view line = reader.Next();
    if (bytes::Is(line, 1, "Private M")) {
      ++total;
    } else if (bytes::Is(line, 1, "Message  #") && bytes::Is(line, 16, "is from:")) {
      ++total;
    }
    if (bytes::Is(line, 1, "MAIN Command>")) host_type = HostCode::KTC;
    if (bytes::Is(line, 1, "Basenote Info")) ++total;
    if (bytes::Is(line, 25, "Category ")) --total;
  }
  return total;
}

enum class State { kIdle, kPublicHeader, kPublicDated, kPrivateHeader, kPrivateDated };

struct Who {
  std::string_view sender, handle;
};
Who Split(std::string_view text) {
  const std::size_t blank = bytes::Pos(text, ' ');
  if (blank == 0) return {{}, text};
  return {text.substr(0, blank - 1), text.substr(blank)};
}
std::string_view Span(std::string_view text, long long p, long long n) {
  if (n <= 0 || p < 1) return {};
  return bytes::At(text, static_cast<std::size_t>(p), static_cast<std::size_t>(n));
}

void Parse(std::string_view log, bool ktc, ArticleIndex& index) {
  LineReader reader(LineReader::Bytes{log}, LineReader::LineEnds::kLog);
  int slot = 1;
  State state = State::kIdle;
  std::int16_t private_count = 1;
  std::int32_t line_number = 0;
  index.ReadPointerCount = 1;
  index.MaxBoard = 0;
  auto raise = [&](std::int16_t b) { index.MaxBoard = std::max(index.MaxBoard, b); };
  while (!reader.AtEnd() && slot <= ArticleIndex::kMaxArticles) {
    const std::string_view line = reader.Next();
    ++line_number;
    ArticleEntry& e = index.Entry(slot);
    if (bytes::Is(line, 1, "Private Me")) {
      e.Number = private_count;
      e.LogLine = line_number;
      const auto from = static_cast<long long>(bytes::Pos(line, "from:"));
      const auto to = static_cast<long long>(bytes::Pos(line, " to:"));
      const Who who = Split(Span(line, from + 6, to - from - 6));
      e.Handle = who.handle;
      e.Sender = who.sender;
      state = State::kPrivateHeader;
      private_count = static_cast<std::int16_t>(private_count + 1);
    }
    if (bytes::Is(line, 1, "Message  #") && bytes::Is(line, 16, "is from:")) {
      e.Number = Number16(bytes::At(line, 11, 4));
      const Who who = Split(bytes::At(line, bytes::Pos(line, ':') + 2, 24));
      e.Handle = bytes::First(who.handle, 14);
      e.Sender = who.sender;
      e.LogLine = line_number;
      state = State::kPublicHeader;
    }
    if (bytes::Is(line, 1, "Time:") &&
        ((state == State::kPublicHeader && bytes::Is(line, 25, "Sec")) ||
         state == State::kPrivateHeader)) {
      if (state == State::kPrivateHeader) {
        e.Date = bytes::At(line, 7, 17);
        e.Board = 0;
        state = State::kPrivateDated;
      } else {
        const std::string_view field = bytes::At(line, 33, 40);
        const std::int16_t b = Number16(bytes::BeforeOrEmpty(field, ": "));
        if (ArticleIndex::IsBoardNumber(b)) {
          e.Date = bytes::At(line, 7, 17);
          e.Board = b;
          if (b != 0) {
            ShortText<34>& title = index.Board(b).BoardTitle;
            title = ktc ? " " : "";
            title += bytes::From(field, bytes::Pos(field, ':') + 2);
          }
          raise(b);
          state = State::kPublicDated;
        }
      }
    }
    if (bytes::Is(line, 1, "Subj:") &&
        (state == State::kPublicDated || state == State::kPrivateDated)) {
      e.Title = bytes::From(line, 7);
      if (state == State::kPublicDated && bytes::Begins(e.Title, "Re")) {
        const auto close = static_cast<long long>(bytes::Pos(e.Title, ')'));
        e.ResTo = close == 0 ? 0 : Number16(Span(e.Title, 4, close - 4));
      } else {
        e.ResTo = e.Number;
      }
      state = State::kIdle;
      ++slot;
    }
    if (index.ReadPointerCount < ArticleIndex::kReadPointers && bytes::Is(line, 1, "日付が") &&
        bytes::Is(line, 38, "読みま")) {
      index.ReadPointer(index.ReadPointerCount) = bytes::At(line, 8, 17);
      ++index.ReadPointerCount;
    }
    const std::string_view status = bytes::At(line, 50, 6);
    if (status == "未読な" || status == "No mes" || status == "検索中") {
      const std::int16_t n = Number16(bytes::At(line, 1, 4));
      if (!bytes::ByteIs(line, 7, '#') && ArticleIndex::IsBoardNumber(n) &&
          !index.Board(n).Known()) {
        BoardEntry& board = index.Board(n);
        board.BoardNumber = n;
        board.BoardId = bytes::Before(bytes::At(line, 7, 9), ' ');
        const std::string column = std::string(bytes::At(line, 16, 33)) + "･";
        const std::size_t end = column.find(" ･");
        board.BoardTitle =
            end == std::string::npos ? std::string_view() : bytes::At(line, 16, end + 1);
        raise(n);
      }
    }
  }
  index.ArticleCount = static_cast<std::int16_t>(slot - 1);
}

}  // namespace reference

std::string TwoPasses(const std::string& log) {
  auto index = std::make_unique<ArticleIndex>();
  HostCode host_type = HostCode::KT;
  const int posts = reference::CountPosts(log, host_type);
  reference::Parse(log, host_type == HostCode::KTC, *index);
  return "posts " + std::to_string(posts) + " host " + CodeName(host_type) + "\n" +
         parser_test::IndexText(*index);
}

std::string OneRead(const std::string& log) {
  auto index = std::make_unique<ArticleIndex>();
  HostCode host_type = HostCode::KT;
  LineReader reader(LineReader::Bytes{log}, LineReader::LineEnds::kLog);
  const int posts = ReadHostLog<KtFamily>(reader, host_type, *index);
  return "posts " + std::to_string(posts) + " host " + CodeName(host_type) + "\n" +
         parser_test::IndexText(*index);
}

// --- made-up logs ---

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// A board-list line: number in 1-4, id from 7, the title column 16-48, the
// status at 50.
std::string BoardListLine(int board, std::string_view title, bool marked) {
  std::string line = Padded("   " + std::to_string(board), 6);
  line += Padded(marked ? "#CHAT" : "CHAT", 9) + Padded(std::string(title), 33) + " 未読なし";
  return line;
}

// The lines whose order matters: date lines giving boards 1 to 3 a title
// (or an empty one), board-list lines for the same boards (titled, untitled,
// a full column, marked "#"), the KTCBBS prompt, and what completes or
// breaks a message around them.
std::vector<std::string> KtAlphabet() {
  std::vector<std::string> lines = {
      "MAIN Command> R",
      "Message  #1234 is from: USR00012 みずき",
      "Message  #1235 is from: USR00013 ゆうき",
      "Private Message from: USR00034 ゆうき to: USR00012 みずき",
      "Time: 93/06/02 08:15:00",
      "Subj: Re(1230) 今日の天気",
      "Subj: 明日の件",
      "日付が 93/05/30 22:10:00 以降のメッセージを読みます。",
      "本文の行です。",
      "",
  };
  for (int board = 1; board <= 3; ++board) {
    const std::string b = std::to_string(board);
    lines.push_back("Time: 93/06/01 21:30:05 Sec     " + b + ": 雑談ボード");
    lines.push_back("Time: 93/06/01 21:30:06 Sec     " + b + ": ");
    lines.push_back("Time: 93/06/01 21:30:07 Sec     " + b + ":");
    lines.push_back(BoardListLine(board, "料理と旅行", false));
    lines.push_back(BoardListLine(board, "", false));
    lines.push_back(BoardListLine(board, std::string(33, 'x'), false));
    lines.push_back(BoardListLine(board, "音楽", true));
  }
  return lines;
}

TEST(KtOneReadTest, SampleSessionsReadAsInTwoPasses) {
  for (const parser_test::Lines& sample : parser_test::SampleLogLines()) {
    const std::string log = parser_test::LogText(sample);
    EXPECT_EQ(OneRead(log), TwoPasses(log));
  }
}

// Every order of date lines, board-list lines and the KTCBBS prompt: a
// board a header titled keeps the header's title, which on KTCBBS is never
// empty, so a later board-list line leaves it (and its id) alone there.
TEST(KtOneReadTest, MadeUpLogsReadAsInTwoPassesWhateverTheOrderOfTheirLines) {
  const std::vector<std::string> alphabet = KtAlphabet();
  std::mt19937 random(15);
  int ktc_logs = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> lines;
    for (std::size_t n = 1 + random() % 30; n > 0; --n) {
      lines.push_back(alphabet[random() % alphabet.size()]);
    }
    const std::string log = parser_test::LogText(lines);
    const std::string expected = TwoPasses(log);
    ASSERT_EQ(OneRead(log), expected) << "log " << i << ":\n" << log;
    if (expected.find("host KTC") != std::string::npos) ++ktc_logs;
  }
  EXPECT_GT(ktc_logs, 1000);  // both variants are well covered
}

// Past 370 articles the parser stops while the post count reads on: a
// prompt after the last article still makes the log a KTCBBS log.
TEST(KtOneReadTest, APromptAfterTheLastArticleStillSettlesTheBoardTitles) {
  std::vector<std::string> lines = {BoardListLine(1, "料理と旅行", false)};
  for (int i = 0; i < 400; ++i) {
    lines.push_back("Message  #1234 is from: USR00012 みずき");
    lines.push_back("Time: 93/06/01 21:30:05 Sec     2: ");
    lines.push_back("Subj: 明日の件");
    lines.push_back(BoardListLine(2, "音楽の話題", false));
  }
  lines.push_back("MAIN Command> Q");
  const std::string log = parser_test::LogText(lines);
  const std::string one_read = OneRead(log);
  EXPECT_EQ(one_read, TwoPasses(log));
  EXPECT_NE(one_read.find("host KTC"), std::string::npos);
  EXPECT_NE(one_read.find("board 2 2 [][ ]"), std::string::npos);  // the blank, no list title
}

}  // namespace
