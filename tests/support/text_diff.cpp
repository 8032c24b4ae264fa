#include "support/text_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kShortText = 160;        // a one-line text this long is shown whole, quoted
constexpr std::size_t kContextLines = 3;       // unchanged lines shown around a change
constexpr std::size_t kMostListedLines = 60;   // the listing stops after this many lines
constexpr std::size_t kLargestTable = 1 << 20; // line pairs compared in full; beyond, one block

// Two texts as lines; a text's lines keep their line feeds, a list's lines
// are as the list holds them.
struct Sides {
  std::vector<std::string_view> actual;
  std::vector<std::string_view> expected;
  bool texts;  // lines of a text (their ends shown) rather than of a list
};

// One step of the way from the actual lines to the expected ones.
struct Step {
  enum Kind { kSame, kOnlyActual, kOnlyExpected } kind;
  std::size_t actual;    // the line's index on the actual side (the next one for kOnlyExpected)
  std::size_t expected;  // and on the expected side
};

// The steps through the lines that differ between the common head and tail,
// by the longest common subsequence; a block too large for the table is
// shown as all of its actual lines, then all of its expected ones.
void MiddleSteps(const Sides& s, std::size_t head, std::size_t a_end, std::size_t e_end,
                 std::vector<Step>& steps) {
  std::size_t n = a_end - head;
  std::size_t m = e_end - head;
  if (n * m > kLargestTable) {
    for (std::size_t i = 0; i < n; ++i) steps.push_back({Step::kOnlyActual, head + i, head});
    for (std::size_t j = 0; j < m; ++j) steps.push_back({Step::kOnlyExpected, a_end, head + j});
    return;
  }
  // common[i][j]: the longest common run of actual[head+i..] and expected[head+j..].
  std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return common[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = s.actual[head + i] == s.expected[head + j] ? at(i + 1, j + 1) + 1
                                                            : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && s.actual[head + i] == s.expected[head + j]) {
      steps.push_back({Step::kSame, head + i++, head + j++});
    } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
      steps.push_back({Step::kOnlyActual, head + i++, head + j});
    } else {
      steps.push_back({Step::kOnlyExpected, head + i, head + j++});
    }
  }
}

std::vector<Step> Steps(const Sides& s) {
  std::size_t na = s.actual.size(), ne = s.expected.size();
  std::size_t head = 0;
  while (head < na && head < ne && s.actual[head] == s.expected[head]) ++head;
  std::size_t tail = 0;
  while (tail < na - head && tail < ne - head &&
         s.actual[na - 1 - tail] == s.expected[ne - 1 - tail]) {
    ++tail;
  }
  std::vector<Step> steps;
  for (std::size_t i = 0; i < head; ++i) steps.push_back({Step::kSame, i, i});
  MiddleSteps(s, head, na - tail, ne - tail, steps);
  for (std::size_t k = tail; k-- > 0;) steps.push_back({Step::kSame, na - 1 - k, ne - 1 - k});
  return steps;
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// A line of the listing; a text's line shows its end: "\r" stays visible and
// a last line without a line feed is marked.
std::string Listed(const Sides& s, char mark, std::size_t index, std::string_view line,
                   std::size_t focus) {
  if (!s.texts) return ListingLine(mark, index + 1, line, focus);
  bool ended = !line.empty() && line.back() == '\n';
  if (ended) line.remove_suffix(1);
  return ListingLine(mark, index + 1, line, focus) + (ended ? "" : " [no line end]");
}

// Where a changed line first differs from the line it replaces, so that a
// long line is shown around that byte: the k-th line of a block of removed
// lines pairs with the k-th added line of the block.
std::vector<std::size_t> Focuses(const Sides& s, const std::vector<Step>& steps) {
  std::vector<std::size_t> focus(steps.size(), 0);
  for (std::size_t k = 0; k < steps.size();) {
    if (steps[k].kind == Step::kSame) {
      ++k;
      continue;
    }
    std::size_t first_added = k;
    while (first_added < steps.size() && steps[first_added].kind == Step::kOnlyActual) {
      ++first_added;
    }
    std::size_t end = first_added;
    while (end < steps.size() && steps[end].kind == Step::kOnlyExpected) ++end;
    for (std::size_t p = 0; k + p < first_added && first_added + p < end; ++p) {
      std::size_t prefix = CommonPrefix(s.actual[steps[k + p].actual],
                                        s.expected[steps[first_added + p].expected]);
      focus[k + p] = focus[first_added + p] = prefix;
    }
    k = std::max(end, k + 1);
  }
  return focus;
}

// The changed lines with their context, numbered; gaps between changes show
// as "...".
std::string Listing(const Sides& s) {
  std::vector<Step> steps = Steps(s);
  std::vector<std::size_t> focus = Focuses(s, steps);
  std::vector<bool> shown(steps.size(), false);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k].kind == Step::kSame) continue;
    std::size_t from = k > kContextLines ? k - kContextLines : 0;
    std::size_t to = std::min(steps.size(), k + kContextLines + 1);
    for (std::size_t q = from; q < to; ++q) shown[q] = true;
  }
  std::string out;
  std::size_t listed = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (!shown[k]) continue;
    if (listed == kMostListedLines) {
      out += "  ... (the listing stops here)\n";
      break;
    }
    if (listed > 0 && !shown[k - 1]) out += "  ...\n";
    const Step& step = steps[k];
    if (step.kind == Step::kOnlyExpected) {
      out += Listed(s, '+', step.expected, s.expected[step.expected], focus[k]);
    } else {
      out += Listed(s, step.kind == Step::kSame ? ' ' : '-', step.actual, s.actual[step.actual],
                    focus[k]);
    }
    out += "\n";
    ++listed;
  }
  return out;
}

bool IsShortLine(std::string_view text) {
  return text.size() <= kShortText && text.find('\n') == std::string_view::npos;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string TextSize(std::string_view text, std::size_t lines) {
  return Count(text.size(), "byte", "bytes") + " in " + Count(lines, "line", "lines");
}

::testing::AssertionResult Differ(const char* actual_expression, const char* expected_expression,
                                  const std::string& actual_size,
                                  const std::string& expected_size, const std::string& body) {
  // The expressions' literals were compiled to CP932 too.
  return ::testing::AssertionFailure()
         << "Expected equality of these texts:\n  " << Utf8Line(actual_expression)
         << "\n    Which is: " << actual_size << "\n  " << Utf8Line(expected_expression)
         << "\n    Which is: " << expected_size << "\n" << body;
}

::testing::AssertionResult LinesDiffer(const char* actual_expression,
                                       const char* expected_expression, const Sides& s,
                                       const std::string& actual_size,
                                       const std::string& expected_size) {
  return Differ(actual_expression, expected_expression, actual_size, expected_size,
                "Lines that differ (- the first, + the second):\n" + Listing(s));
}

}  // namespace

::testing::AssertionResult TextEq(const char* actual_expression, const char* expected_expression,
                                  std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  if (IsShortLine(actual) && IsShortLine(expected)) {
    return Differ(actual_expression, expected_expression, QuotedTextWithSize(actual),
                  QuotedTextWithSize(expected), "");
  }
  Sides s{SplitLines(actual), SplitLines(expected), true};
  return LinesDiffer(actual_expression, expected_expression, s,
                     TextSize(actual, s.actual.size()), TextSize(expected, s.expected.size()));
}

::testing::AssertionResult TextEq(const char* actual_expression, const char* expected_expression,
                                  const std::vector<std::string>& actual,
                                  const std::vector<std::string>& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  Sides s{{actual.begin(), actual.end()}, {expected.begin(), expected.end()}, false};
  return LinesDiffer(actual_expression, expected_expression, s,
                     Count(actual.size(), "line", "lines"),
                     Count(expected.size(), "line", "lines"));
}
