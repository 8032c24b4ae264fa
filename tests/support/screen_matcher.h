// A matcher for text on a screen: EXPECT_THAT(screen, ShowsText("…")) holds
// when the screen holds those bytes somewhere. On failure it prints, in
// UTF-8, the text looked for and the screen's lines around where it was
// expected: where the longest part of it stands (and what the screen has
// instead), or the whole screen when it is short. Negated, it prints the
// lines where the unwanted text stands.
//
// A screen is an end-to-end run's result, a test console, or any CP932 text
// wrapped with AsText (GoogleTest would print a plain string byte by byte):
//
//   EXPECT_THAT(r, ShowsText("KTの書き込み数はのべ 3 個あります。"));
//   EXPECT_THAT(t.console(), Not(ShowsText("題名")));
//   EXPECT_THAT(AsText(uptext), ShowsText("SENDER1\r\n"));
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "support/cp932_printing.h"
#include "support/e2e.h"

// CP932 text to look in, printed by its size only (the matcher shows the lines
// that matter). It refers to the text, which must outlive the check.
struct TextToSearch {
  std::string_view bytes;
};
inline TextToSearch AsText(std::string_view text) { return {text}; }

void PrintTo(const TextToSearch& text, std::ostream* out);
void PrintTo(const MemoryConsole& console, std::ostream* out);
void PrintTo(const E2eResult& result, std::ostream* out);

// The matcher behind ShowsText.
class ShowsTextMatcher {
 public:
  explicit ShowsTextMatcher(std::string text) : text_(std::move(text)) {}

  bool MatchAndExplain(const TextToSearch& text, ::testing::MatchResultListener* listener) const {
    return Look(text.bytes, listener);
  }
  bool MatchAndExplain(const MemoryConsole& console,
                       ::testing::MatchResultListener* listener) const {
    return Look(console.output(), listener);
  }
  bool MatchAndExplain(const E2eResult& result, ::testing::MatchResultListener* listener) const {
    return Look(result.screen, listener);
  }
  void DescribeTo(std::ostream* out) const;
  void DescribeNegationTo(std::ostream* out) const;

 private:
  bool Look(std::string_view screen, ::testing::MatchResultListener* listener) const;

  std::string text_;
};

inline ::testing::PolymorphicMatcher<ShowsTextMatcher> ShowsText(std::string text) {
  return ::testing::MakePolymorphicMatcher(ShowsTextMatcher(std::move(text)));
}

using ::testing::Not;
