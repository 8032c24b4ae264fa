#include "parsers/line_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "index/article_index.h"
#include "parsers/host_log.h"
#include "parsers/parser_test_support.h"
#include "parsers/parsers.h"
#include "platform/line_reader.h"
#include "support/host_code_printing.h"

namespace {

using parser_test::Lines;

TEST(LineFilterTest, AcceptsALineHoldingALiteralsFirstByteAtItsPosition) {
  const LineFilter filter = {{1, "Time:"}, {1, "Subj:"}, {25, "Category "}, {3, "/"}};
  const struct {
    std::string line;
    bool accepted;
  } cases[] = {
      {"Time: 93/06/01", true},
      {"T", true},  // the first byte is all the filter looks at
      {"Subj:", true},
      {"ab/", true},
      {std::string(24, ' ') + "C", true},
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

// What a read of the log leaves: the post total, the final HostType and the
// whole index.
template <typename Family>
std::string ReadWith(const std::string& log, HostCode code, const LineFilter& filter) {
  LineReader reader(LineReader::Bytes{log}, LineReader::LineEnds::kLog);
  auto index = std::make_unique<ArticleIndex>();
  HostCode host_type = code;
  const int posts =
      ReadLog<typename Family::Count, typename Family::Parser>(reader, filter, host_type, *index);
  return "posts " + std::to_string(posts) + " host " + CodeName(host_type) + "\n" +
         parser_test::IndexText(*index);
}

struct FamilyRead {
  HostCode code;  // as the menu sets it
  const LineFilter& filter;
  std::string (*read)(const std::string& log, HostCode code, const LineFilter& filter);
};

const FamilyRead kFamilies[] = {
    {HostCode::KT, KtFamily::kFilter, ReadWith<KtFamily>},
    {HostCode::BNS, BaseNoteFamily::kFilter, ReadWith<BaseNoteFamily>},
    {HostCode::IRIS, IrisFamily::kFilter, ReadWith<IrisFamily>},
    {HostCode::HIME, HimeFamily::kFilter, ReadWith<HimeFamily>},
    {HostCode::mmK, MmFamily::kFilter, ReadWith<MmFamily>},
    {HostCode::BIGM, BigModelFamily::kFilter, ReadWith<BigModelFamily>},
    {HostCode::ERIK, ErikaFamily::kFilter, ReadWith<ErikaFamily>},
    {HostCode::NC, NetCookFamily::kFilter, ReadWith<NetCookFamily>},
    {HostCode::MAIL, MailFamily::kFilter, ReadWith<MailFamily>},
};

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
// pass through their states), a quarter of the lines changed.
std::string MadeUpLog(const std::vector<Lines>& samples, std::mt19937& random) {
  Lines lines;
  for (int runs = 1 + static_cast<int>(random() % 8); runs > 0; --runs) {
    const Lines& sample = samples[random() % samples.size()];
    std::size_t at = random() % sample.size();
    for (std::size_t n = 1 + random() % 40; n > 0 && at < sample.size(); --n, ++at) {
      lines.push_back(random() % 4 == 0 ? Changed(sample[at], random) : sample[at]);
    }
  }
  return parser_test::LogText(lines);
}

// A line the filter rejects matches no rule of the family, in whatever state
// the parser and the post count stand: reading with the filter and trying
// every line on the rules leave the same post total, HostType and index.
TEST(LineFilterTest, ALineTheFilterRejectsMatchesNoRuleOfItsFamily) {
  const std::vector<Lines> samples = parser_test::SampleLogs();
  std::vector<std::string> logs;
  for (const Lines& sample : samples) logs.push_back(parser_test::LogText(sample));
  std::mt19937 random(17);
  for (int i = 0; i < 400; ++i) logs.push_back(MadeUpLog(samples, random));
  for (const FamilyRead& family : kFamilies) {
    SCOPED_TRACE(CodeName(family.code));
    for (std::size_t i = 0; i < logs.size(); ++i) {
      ASSERT_EQ(family.read(logs[i], family.code, family.filter),
                family.read(logs[i], family.code, LineFilter::EveryLine()))
          << "log " << i;
    }
  }
}

}  // namespace
