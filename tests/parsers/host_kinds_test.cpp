#include "parsers/host_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "index/article_index.h"
#include "support/host_code_printing.h"
#include "support/sample_logs.h"

namespace {

TEST(HostKindsTest, EveryMenuLetterChoosesItsCodeInEitherCase) {
  using enum HostCode;
  const std::pair<char, HostCode> cases[] = {
      {'K', KT},  {'B', BNS},  {'I', IRIS}, {'H', HIME}, {'M', mmK},
      {'U', mmU}, {'G', BIGM}, {'E', ERIK}, {'C', NC},   {'N', MAIL},
  };
  EXPECT_EQ(HostKinds().size(), std::size(cases));
  for (const auto& [letter, code] : cases) {
    for (char typed : {letter, static_cast<char>(letter - 'A' + 'a')}) {
      const HostKind* kind = FindHostKind(typed);
      ASSERT_NE(kind, nullptr) << typed;
      EXPECT_EQ(kind->code, code) << typed;
      EXPECT_NE(kind->read, nullptr) << typed;
    }
  }
  for (char other : {'q', 'Q', '#', '!', 'z', 'x', '\0', '\x82'}) {
    EXPECT_EQ(FindHostKind(other), nullptr) << other;
  }
}

// A host run ends with a final code of the kind the user named, and every
// final code is the end of one kind only: the tables keyed by final code
// need no other map back to the menu.
TEST(HostKindsTest, EveryFinalCodeEndsTheRunsOfOneKind) {
  for (HostCode code : kFinalHostCodes) {
    int kinds = 0;
    for (const HostKind& kind : HostKinds()) kinds += kind.finals.Has(code) ? 1 : 0;
    EXPECT_EQ(kinds, 1) << code;
  }
  for (const HostKind& kind : HostKinds()) {
    EXPECT_EQ(FindHostKind(kind.letter), &kind) << kind.letter;  // no letter twice
    EXPECT_TRUE(std::ranges::any_of(kFinalHostCodes, [&](HostCode code) {
      return kind.finals.Has(code);
    })) << kind.letter;
    EXPECT_FALSE(kind.finals.Has(HostCode::None)) << kind.letter;
  }
}

// The one table of the sample logs: it lists every log of examples/, names
// a host kind for each, gives every host kind a sample, and each sample read
// as its kind ends with one of that kind's final codes.
TEST(HostKindsTest, EveryKindHasASampleLogThatEndsAsOneOfItsCodes) {
  std::set<std::string> listed;
  std::set<char> letters;
  for (const SampleLog& sample : SampleLogs()) {
    SCOPED_TRACE(sample.name);
    EXPECT_TRUE(listed.insert(sample.name).second) << "listed twice";
    const HostKind* kind = FindHostKind(sample.letter);
    ASSERT_NE(kind, nullptr) << sample.letter;
    EXPECT_EQ(kind->letter, sample.letter) << "the table writes the letter as the menu does";
    letters.insert(kind->letter);
    const std::unique_ptr<HostRun> run = ReadHostRun(sample.Path(), *kind);
    EXPECT_TRUE(kind->finals.Has(run->host_type)) << run->host_type;
    EXPECT_GT(run->index.ArticleCount, 0);
  }
  for (const HostKind& kind : HostKinds()) {
    EXPECT_TRUE(letters.contains(kind.letter)) << kind.letter;
  }
  const std::filesystem::path examples = std::string(ORBEN_SOURCE_DIR) + "/examples";
  for (const auto& file : std::filesystem::directory_iterator(examples)) {
    if (file.path().extension() == ".log") {
      EXPECT_TRUE(listed.contains(file.path().filename().string())) << file.path();
    }
  }
}

}  // namespace
