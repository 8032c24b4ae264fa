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
//   EXPECT_THAT(r, ShowsTextIf(c.asks_title, "題名"));  // shown or not, as the case says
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
  // Matches a screen that shows `text` when `wanted`, one that does not otherwise.
  ShowsTextMatcher(std::string text, bool wanted) : text_(std::move(text)), wanted_(wanted) {}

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
  bool wanted_;
};

inline ::testing::PolymorphicMatcher<ShowsTextMatcher> ShowsText(std::string_view text) {
  return ::testing::MakePolymorphicMatcher(ShowsTextMatcher(std::string(text), true));
}

// ShowsText(text) when `shown`, Not(ShowsText(text)) otherwise.
inline ::testing::PolymorphicMatcher<ShowsTextMatcher> ShowsTextIf(bool shown, std::string_view text) {
  return ::testing::MakePolymorphicMatcher(ShowsTextMatcher(std::string(text), shown));
}

using ::testing::Not;
