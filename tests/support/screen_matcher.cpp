#include "support/screen_matcher.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/bytes.h"

namespace {

constexpr std::size_t kContextLines = 3;     // lines shown before and after the place
constexpr std::size_t kShortScreen = 40;     // a screen this short is shown whole
constexpr std::size_t kLastLines = 30;       // of a longer one, when no part of the text is there
constexpr std::size_t kUsefulPart = 4;       // bytes of the text that make a place worth showing
constexpr std::size_t kMostMarkedLines = 40; // lines of the place itself shown at most
constexpr std::size_t kGlimpse = 24;         // bytes shown of what follows or precedes the part

// A screen split into its lines, with the byte where each one starts.
class ScreenLines {
 public:
  explicit ScreenLines(std::string_view screen) : lines_(SplitLines(screen)) {
    std::size_t at = 0;
    for (std::string_view line : lines_) {
      starts_.push_back(at);
      at += line.size();
    }
  }

  std::size_t size() const { return lines_.size(); }
  // The index of the line holding byte `at` (the last line for the end).
  std::size_t LineOf(std::size_t at) const {
    auto after = std::upper_bound(starts_.begin(), starts_.end(), at);
    return after == starts_.begin() ? 0 : static_cast<std::size_t>(after - starts_.begin()) - 1;
  }

  // Lines [from, to) of the listing; those in [marked_from, marked_to) get '>'
  // and are shown around byte `at` of the screen when they are long.
  std::string List(std::size_t from, std::size_t to, std::size_t marked_from,
                   std::size_t marked_to, std::size_t at) const {
    std::string out;
    for (std::size_t i = from; i < to && i < lines_.size(); ++i) {
      std::string_view line = lines_[i];
      if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      bool marked = i >= marked_from && i < marked_to;
      std::size_t focus = at > starts_[i] ? at - starts_[i] : 0;
      out += ListingLine(marked ? '>' : ' ', i + 1, line, focus) + "\n";
    }
    return out;
  }

  // The lines holding bytes [from, to) marked, with context around them.
  std::string Around(std::size_t from, std::size_t to) const {
    std::size_t first = LineOf(from);
    std::size_t last = std::min(LineOf(to > from ? to - 1 : from), first + kMostMarkedLines - 1);
    std::size_t shown_from = first > kContextLines ? first - kContextLines : 0;
    return List(shown_from, last + 1 + kContextLines, first, last + 1, from);
  }

 private:
  std::vector<std::string_view> lines_;
  std::vector<std::size_t> starts_;
};

// The bytes where the characters of `text` start, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += bytes::IsSjisLead(text[i]) ? 2 : 1) {
    starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The longest part of the text found on the screen, from its start or up to
// its end, cut at whole characters.
struct Part {
  std::size_t from = 0;  // in the text
  std::size_t size = 0;
  std::size_t at = 0;    // on the screen
};

Part LongestPart(std::string_view screen, std::string_view text) {
  std::vector<std::size_t> starts = CharacterStarts(text);
  // A part found is found again when shortened, so the longest one is bisected.
  std::size_t low = 0, high = starts.size() - 1;  // the head of starts[low] bytes is there
  while (low < high) {
    std::size_t mid = (low + high + 1) / 2;
    if (screen.find(text.substr(0, starts[mid])) != std::string_view::npos) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  Part head{0, starts[low], screen.find(text.substr(0, starts[low]))};
  low = 0, high = starts.size() - 1;  // the tail from starts[high] is there
  while (low < high) {
    std::size_t mid = (low + high) / 2;
    if (screen.find(text.substr(starts[mid])) != std::string_view::npos) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  Part tail{starts[high], text.size() - starts[high], screen.find(text.substr(starts[high]))};
  return tail.size > head.size ? tail : head;
}

// The first bytes of `text`, at most kGlimpse of them and whole characters.
std::string Glimpse(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t next = end + (bytes::IsSjisLead(text[end]) ? 2 : 1);
    if (next > kGlimpse) break;
    end = next;
  }
  return QuotedText(text.substr(0, end));
}

// The last bytes of `text`, at most kGlimpse of them and whole characters.

std::string GlimpseBefore(std::string_view text) {
  std::size_t from = text.size() > kGlimpse ? text.size() - kGlimpse : 0;
  std::vector<std::size_t> starts = CharacterStarts(text);
  from = *std::lower_bound(starts.begin(), starts.end(), from);
  return QuotedText(text.substr(from));
}

std::string LineCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

std::string SizeText(std::string_view text) {
  return std::to_string(text.size()) + (text.size() == 1 ? " byte in " : " bytes in ") +
         LineCount(SplitLines(text).size());
}

// Explains where a text that is not on the screen was expected.
void ExplainMissing(std::string_view screen, std::string_view text, std::ostream& out) {
  ScreenLines lines(screen);
  if (lines.size() == 0) {
    out << "the screen is empty";
    return;
  }
  Part part = LongestPart(screen, text);
  if (part.size >= kUsefulPart && part.from == 0) {
    out << "it is not there; its first " << part.size << " bytes stand at line "
        << lines.LineOf(part.at) + 1 << ", where the screen goes on with "
        << Glimpse(screen.substr(part.at + part.size)) << " instead of "
        << Glimpse(text.substr(part.size)) << ":\n"
        << lines.Around(part.at, part.at + part.size + 1);
  } else if (part.size >= kUsefulPart) {
    out << "it is not there; its last " << part.size << " bytes stand at line "
        << lines.LineOf(part.at) + 1 << ", where the screen has "
        << GlimpseBefore(screen.substr(0, part.at)) << " before them instead of "
        << GlimpseBefore(text.substr(0, part.from)) << ":\n"
        << lines.Around(part.at > 0 ? part.at - 1 : 0, part.at + part.size);
  } else if (lines.size() <= kShortScreen) {
    out << "it is not there, nor any part of it; the whole screen:\n"
        << lines.List(0, lines.size(), 0, 0, 0);
  } else {
    out << "it is not there, nor any part of it; the last " << kLastLines << " of its "
        << lines.size() << " lines:\n"
        << lines.List(lines.size() - kLastLines, lines.size(), 0, 0, 0);
  }
}

}  // namespace

void PrintTo(const TextToSearch& text, std::ostream* out) {
  *out << "a text of " << SizeText(text.bytes);
}

void PrintTo(const MemoryConsole& console, std::ostream* out) {
  *out << "console output of " << SizeText(console.output());
}

void PrintTo(const E2eResult& result, std::ostream* out) {
  *out << "a run that ended with exit code " << result.exit_code << " and showed "
       << SizeText(result.screen);
  if (!result.errors.empty()) *out << "; its standard error: " << Utf8Text(result.errors);
}

void ShowsTextMatcher::DescribeTo(std::ostream* out) const {
  *out << (wanted_ ? "shows " : "does not show ") << QuotedText(text_);
}

void ShowsTextMatcher::DescribeNegationTo(std::ostream* out) const {
  *out << (wanted_ ? "does not show " : "shows ") << QuotedText(text_);
}

bool ShowsTextMatcher::Look(std::string_view screen,
                            ::testing::MatchResultListener* listener) const {
  std::size_t at = screen.find(text_);
  bool shown = at != std::string_view::npos;
  if (!listener->IsInterested()) return shown == wanted_;
  if (!shown) {
    ExplainMissing(screen, text_, *listener->stream());
  } else {
    ScreenLines lines(screen);
    *listener->stream() << "it stands at line " << lines.LineOf(at) + 1 << ":\n"
                        << lines.Around(at, at + text_.size());
  }
  return shown == wanted_;
}
