#include "platform/line_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_kinds.h"
#include "parsers/host_log.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/host_code_printing.h"
#include "support/sample_logs.h"

namespace {

using parser_test::Lines;

TEST(LineFilterTest, AcceptsALineHoldingALiteralsFirstBytesAtItsPosition) {
  const LineFilter filter = {{1, "Time:"}, {1, "Subj:"}, {25, "Category "}, {3, "/"}};
  const struct {
    std::string line;
    bool accepted;
  } cases[] = {
      {"Time: 93/06/01", true},
      {"Ti", true},  // the first two bytes are all the filter looks at at the start
      {"Su", true},
      {"Tu", false},
      {"T", false},
      {"Subj:", true},
      {"ab/", true},
      {std::string(24, ' ') + "C", true},  // further in, the first byte
      {std::string(24, ' ') + "Cx", true},
      {"", false},
      {" Time:", false},
      {"ab", false},  // too short for position 3
      {std::string(23, ' ') + "Category", false},
      {"time: ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(filter.Accepts(c.line), c.accepted) << c.line;
  EXPECT_TRUE(LineFilter::EveryLine().Accepts(""));
  EXPECT_TRUE(LineFilter::EveryLine().Accepts("anything"));
}

// More first bytes at the start of the line than it has bits for: those that
// share a bit let a few more lines through, and never hold back a line that
// holds a literal.
TEST(LineFilterTest, ManyLiteralsAtTheStartShareBits) {
  const LineFilter filter = {{1, "a1"}, {1, "b2"}, {1, "c3"}, {1, "d4"}, {1, "e5"}, {1, "f6"},
                             {1, "g7"}, {1, "h8"}, {1, "i9"}, {1, "j0"}, {1, "k"}, {1, "a2"}};
  for (std::string line : {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "j0", "k", "kz",
                           "a2"}) {
    EXPECT_TRUE(filter.Accepts(line)) << line;
  }
  for (std::string line : {"a3", "b1", "z1", "", " a1"}) EXPECT_FALSE(filter.Accepts(line)) << line;
}

// The same family with every line tried on its rules.
template <typename Family>
struct EveryLineOf : Family {
  static constexpr LineFilter kCountFilter = LineFilter::EveryLine();
  static constexpr LineFilter kFilter = LineFilter::EveryLine();
};

// What a read of the log leaves: the post total, the final HostType and the
// whole index.
template <typename Family>
std::string ReadWith(const std::string& log, HostCode code) {
  LineReader reader(LineReader::Bytes{log}, LineReader::LineEnds::kLog);
  auto index = std::make_unique<ArticleIndex>();
  HostCode host_type = code;
  const int posts = ReadHostLog<Family>(reader, host_type, *index);
  return "posts " + std::to_string(posts) + " host " + CodeName(host_type) + "\n" +
         parser_test::IndexText(*index);
}

struct FamilyRead {
  HostLogReader read;  // ReadHostLog<Family>, as the host-kind table holds it
  std::string (*filtered)(const std::string& log, HostCode code);
  std::string (*every_line)(const std::string& log, HostCode code);
};

template <typename Family>
constexpr FamilyRead Reads() {
  return {ReadHostLog<Family>, ReadWith<Family>, ReadWith<EveryLineOf<Family>>};
}

const FamilyRead kFamilies[] = {
    Reads<KtFamily>(),      Reads<BaseNoteFamily>(), Reads<IrisFamily>(),
    Reads<HimeFamily>(),    Reads<MmFamily>(),       Reads<BigModelFamily>(),
    Reads<ErikaFamily>(),   Reads<NetCookFamily>(),  Reads<MailFamily>(),
};

// The first host kind that reads the log with the family: the code its menu
// letter sets.
const HostKind& KindOf(const FamilyRead& family) {
  for (const HostKind& kind : HostKinds()) {
    if (kind.read == family.read) return kind;
  }
  throw std::logic_error("a family that no host kind reads");
}

// The first sample session of that host kind.
std::string SampleOf(const HostKind& kind) {
  for (const SampleLog& log : SampleLogs()) {
    if (log.letter == kind.letter) return log.Path();
  }
  throw std::logic_error("a host kind without a sample log");
}

// A line with one or two bytes changed among its first 64 (where every rule
// looks), or now and then a line of random bytes; never a byte 26, which
// would end the log.
std::string Changed(std::string line, std::mt19937& random) {
  auto byte = [&] {
    char c = static_cast<char>(random() % 256);
    return c == '\x1a' ? '\x1b' : c;
  };
  if (random() % 20 == 0) {
    std::string noise(random() % 80, ' ');
    for (char& c : noise) c = byte();
    return noise;
  }
  if (line.empty()) return std::string(1, byte());
  for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n) {
    line[random() % std::min<std::size_t>(line.size(), 64)] = byte();
  }
  return line;
}

// Runs of consecutive lines of the sample sessions (so that the parsers
// pass through their states), a quarter of the lines changed. One log in
// eight begins with more than 370 articles of the family, so that the rest is read by the
// post count alone.
std::string MadeUpLog(const std::vector<Lines>& samples, const Lines& full_table,
                      std::mt19937& random) {
  Lines lines;
  if (random() % 8 == 0) lines = full_table;
  for (int runs = 1 + static_cast<int>(random() % 8); runs > 0; --runs) {
    const Lines& sample = samples[random() % samples.size()];
    std::size_t at = random() % sample.size();
    for (std::size_t n = 1 + random() % 40; n > 0 && at < sample.size(); --n, ++at) {
      lines.push_back(random() % 4 == 0 ? Changed(sample[at], random) : sample[at]);
    }
  }
  return parser_test::LogText(lines);
}

// The host kind's sample session, 100 times over: more than 370 articles.
Lines FullTable(const HostKind& kind) {
  const Lines sample = parser_test::LinesOfFile(SampleOf(kind));
  Lines lines;
  for (int i = 0; i < 100; ++i) lines.insert(lines.end(), sample.begin(), sample.end());
  return lines;
}

// A line the filter rejects matches no rule of the family, in whatever state
// the parser and the post count stand: reading with the filters and trying
// every line on the rules leave the same post total, HostType and index.
TEST(LineFilterTest, ALineTheFilterRejectsMatchesNoRuleOfItsFamily) {
  const std::vector<Lines> samples = parser_test::SampleLogLines();
  for (const FamilyRead& family : kFamilies) {
    const HostKind& kind = KindOf(family);
    SCOPED_TRACE(CodeName(kind.code));
    std::vector<std::string> logs;
    for (const Lines& sample : samples) logs.push_back(parser_test::LogText(sample));
    std::mt19937 random(17);
    const Lines full_table = FullTable(kind);
    for (int i = 0; i < 300; ++i) logs.push_back(MadeUpLog(samples, full_table, random));
    for (std::size_t i = 0; i < logs.size(); ++i) {
      ASSERT_EQ(family.filtered(logs[i], kind.code), family.every_line(logs[i], kind.code))
          << "log " << i;
    }
  }
}

}  // namespace
