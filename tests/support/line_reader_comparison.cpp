/*
 * Replays one list of calls on the reference reader and on a product reader, and reports the first
 * call whose line or AtEnd() differs. Outcomes runs the reference through the calls, then reads on
 * past the end, and Expected keeps that result for each source. Check builds a product reader for
 * one setup and steps through the kept outcomes. Both readers pass through the Call template,
 * where overloads hide how each of them walks, sifts and rewinds.
 */
#include "support/line_reader_comparison.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <memory>

#include "support/reference_line_reader.h"

namespace {

using Outcome = ReaderComparison::Outcome;

// There is no default label, so a compiler can warn when LineEnds gains a value that is not mapped
// here.
ReferenceLineReader::LineEnds ReferenceEnds(LineReader::LineEnds ends) {
  switch (ends) {
    case LineReader::LineEnds::kCarriageReturn:
      return ReferenceLineReader::LineEnds::kCarriageReturn;
    case LineReader::LineEnds::kCarriageReturnOrLineFeed:
      return ReferenceLineReader::LineEnds::kCarriageReturnOrLineFeed;
    case LineReader::LineEnds::kLog:
      break;
  }
  return ReferenceLineReader::LineEnds::kLog;
}

std::string Described(const ReaderCall& call) {
  switch (call.kind) {
    case ReaderCall::kNext:
      return "Next(" + std::to_string(call.arg) + ")";
    case ReaderCall::kSkip:
      return "Skip(" + std::to_string(call.arg) + ")";
    case ReaderCall::kEach:
      return "ForEachLine(every line, " + std::to_string(call.arg) + " lines)";
    case ReaderCall::kSift:
      return "ForEachLine(filter " + std::to_string(call.filter) + ", to line " +
             std::to_string(call.arg) + ")";
    case ReaderCall::kRewind:
      break;
  }
  return "Seek(0)";
}

// The value of `ends` is the index into kEnds, so the texts must stay in the order of the
// enumerators.
std::string Described(LineReader::LineEnds ends, const ReaderSetup& setup) {
  static const char* const kEnds[] = {"CR", "CR or LF", "log"};
  std::string text = std::string(kEnds[static_cast<int>(ends)]) + " ends, ";
  text += setup.from_file ? "file through a " + std::to_string(setup.buffer_size) + "-byte buffer"
                          : std::string("memory");
  if (setup.read_ahead) text += ", read ahead";
  return text + (setup.avx2 ? ", fastest scanner" : ", SSE2 scanner");
}

std::string Described(const Outcome& outcome) {
  return "\"" + Shown(outcome.line) + "\"" + (outcome.at_end ? " at end" : "");
}

// One call; the line of a Next stays in the reader (valid until its next
// call); the lines of a kEach are kept, each with its length in front.
struct Seen {
  std::string_view line;
  bool at_end = false;
  bool each = false;
  std::string lines;

  std::string_view Text() const { return each ? std::string_view(lines) : line; }
  bool operator==(const Outcome& outcome) const {
    return Text() == outcome.line && at_end == outcome.at_end;
  }
  // Copies the text, because the view of a Next does not outlive the reader's next call.
  Outcome Kept() const { return {std::string(Text()), at_end}; }
};

// Appended in place: the fuzz target keeps thousands of lines a run.
void AppendNumber(std::string& lines, std::uint64_t number) {
  // Twenty digits hold the largest 64-bit number, 18446744073709551615, so to_chars always has
  // room.
  char digits[20];
  lines.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The length in front keeps the line borders visible: the lines "a" and "b" give "1:a1:b", while
// the single line "a1:b" gives "4:a1:b".
void KeepLine(std::string& lines, std::string_view line) {
  AppendNumber(lines, line.size());
  lines += ':';
  lines.append(line);
}

// kEach: the product hands its lines to ForEachLine's callback with a
// filter that lets every line through, the reference reads them with Next().
void TakeLines(LineReader& reader, std::int64_t n, std::string& lines) {
  reader.ForEachLine(LineFilter::EveryLine(), [&](std::string_view line, std::int64_t number) {
    KeepLine(lines, line);
    return number < n;
  });
}
void TakeLines(ReferenceLineReader& reader, std::int64_t n, std::string& lines) {
  for (std::int64_t k = 0; k < n && !reader.AtEnd(); ++k) KeepLine(lines, reader.Next());
}

// Each pair holds a position, 1 being the start of the line, and the bytes to look for there.
constexpr LineFilter MakeComparisonFilter(int which) {
  switch (which) {
    case 0:
      return {{1, "r"}, {1, "ab"}, {1, "l"}, {1, "mm"}, {1, "\xff\x01"}, {3, "x"}, {70, "m"}};
    case 1:
      return {{2, "r"}, {5, "a"}, {64, "l"}, {300, "m"}};
    case 2:  // the start of the line only: the AVX2 scanner tests it 64 lines at a time
      return {{1, "r"}, {1, "ab"}, {1, "\xff\x01"}, {1, ">>"}, {1, "\r"}, {1, "\n\n"}};
    case 3:  // one position further in, likewise
      return {{40, "q"}, {40, "\n"}};
    default:
      return LineFilter::EveryLine();
  }
}

// The filters, made when this is compiled rather than for every call that sifts.
constexpr auto kComparisonFilterTable = [] {
  std::array<LineFilter, kComparisonFilters> table{};
  // An index without a case of its own gets the filter for every line, so raising
  // kComparisonFilters needs a new case as well.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = MakeComparisonFilter(static_cast<int>(i));
  return table;
}();

// kSift: the product hands over the lines its filter lets through, the
// reference reads every line and keeps those the filter accepts.
void KeepNumberedLine(std::string& lines, std::int64_t number, std::string_view line) {
  lines += '#';
  AppendNumber(lines, static_cast<std::uint64_t>(number));
  lines += ' ';
  KeepLine(lines, line);
}
void TakeSiftedLines(LineReader& reader, const ReaderCall& call, std::string& lines) {
  // The index is not checked: call.filter must lie from 0 to kComparisonFilters - 1.
  const LineFilter& filter = kComparisonFilterTable[static_cast<std::size_t>(call.filter)];
  reader.ForEachLine(filter, [&](std::string_view line, std::int64_t number) {
    KeepNumberedLine(lines, number, line);
    return number < call.arg;
  });
}
void TakeSiftedLines(ReferenceLineReader& reader, const ReaderCall& call, std::string& lines) {
  const LineFilter& filter = kComparisonFilterTable[static_cast<std::size_t>(call.filter)];
  // The number counts rejected lines too, from 1 at the place where the call begins, as the
  // product's callback gets it.
  for (std::int64_t number = 1; !reader.AtEnd(); ++number) {
    const std::string_view line = reader.Next();
    if (!filter.Accepts(line)) continue;
    KeepNumberedLine(lines, number, line);
    if (number >= call.arg) break;
  }
}

void BackToTheStart(LineReader& reader) { reader.Seek(0); }
void BackToTheStart(ReferenceLineReader& reader) { reader.Rewind(); }

// A Skip or a rewind leaves the text empty, so for these calls only AtEnd() is compared here; a
// wrong position shows in the lines read later.
template <class Reader>
Seen Call(Reader& reader, const ReaderCall& call) {
  Seen seen;
  switch (call.kind) {
    case ReaderCall::kEach:
      TakeLines(reader, call.arg, seen.lines);
      seen.each = true;
      break;
    case ReaderCall::kSift:
      TakeSiftedLines(reader, call, seen.lines);
      seen.each = true;
      break;
    case ReaderCall::kNext:
      seen.line = reader.Next(static_cast<std::size_t>(call.arg));
      break;
    case ReaderCall::kSkip:
      reader.Skip(call.arg);
      break;
    case ReaderCall::kRewind:
      BackToTheStart(reader);
      break;
  }
  seen.at_end = reader.AtEnd();
  return seen;
}

// Shared by both sides: Outcomes records this call after the listed ones, and Check must replay
// the same one.
constexpr ReaderCall kReadOn{ReaderCall::kNext, 300};

// The outcomes of the calls, then of reading on to the end and once past it.
template <class Reader>
std::vector<Outcome> Outcomes(Reader& reader, const std::vector<ReaderCall>& calls) {
  std::vector<Outcome> outcomes;
  for (const ReaderCall& call : calls) outcomes.push_back(Call(reader, call).Kept());
  while (!reader.AtEnd()) outcomes.push_back(Call(reader, kReadOn).Kept());
  // This last call checks what a read past the end gives. It also means the list is never empty,
  // even for no bytes and no calls.
  outcomes.push_back(Call(reader, kReadOn).Kept());
  return outcomes;
}

}  // namespace

// `bytes_` is only a view, so the caller must keep the bytes alive as long as the comparison.
ReaderComparison::ReaderComparison(std::string_view bytes, LineReader::LineEnds ends,
                                   std::vector<ReaderCall> calls, std::string file_path)
    : bytes_(bytes), ends_(ends), calls_(std::move(calls)), file_path_(std::move(file_path)) {}

// Fills the cache of the chosen source on first use, from a const method and without a lock, so
// one comparison must not be shared between threads unguarded.
const std::vector<Outcome>& ReaderComparison::Expected(bool from_file) const {
  std::optional<std::vector<Outcome>>& expected = from_file ? from_file_ : from_memory_;
  if (expected) return *expected;
  if (from_file) {
    ReferenceLineReader file(file_path_, ReferenceEnds(ends_));
    expected = Outcomes(file, calls_);
  } else {
    ReferenceLineReader memory(ReferenceLineReader::Bytes{bytes_}, ReferenceEnds(ends_));
    expected = Outcomes(memory, calls_);
  }
  return *expected;
}

std::string ReaderComparison::Check(const ReaderSetup& setup) const {
  LineReaderTuning tuning{.buffer_size = setup.buffer_size, .avx2 = setup.avx2};
  if (setup.read_ahead) tuning.read_ahead_from = 0;
  std::unique_ptr<LineReader> product;
  // From memory the product reads a copy that ends where its allocation
  // ends, so that the sanitizers see any read past the bytes.
  std::unique_ptr<char[]> copy;
  if (setup.from_file) {
    product = std::make_unique<LineReader>(file_path_, ends_, tuning);
  } else {
    copy = std::make_unique_for_overwrite<char[]>(bytes_.size());
    std::copy(bytes_.begin(), bytes_.end(), copy.get());
    const LineReader::Bytes exact{{copy.get(), bytes_.size()}};
    product = std::make_unique<LineReader>(exact, ends_, tuning);
  }
  const std::vector<Outcome>& expected = Expected(setup.from_file);
  // The reference decides how many calls are made. With 2 listed calls and 6 outcomes, indexes 0
  // and 1 replay the list and 2 to 5 read on.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ReaderCall& call = i < calls_.size() ? calls_[i] : kReadOn;
    const Seen got = Call(*product, call);
    // Compared while the product's line is still valid, before the next call; a copy is made only
    // for the message.
    if (!(got == expected[i])) {
      return Described(ends_, setup) + ", call " + std::to_string(i + 1) + ", " + Described(call) +
             ": " + Described(got.Kept()) + ", the reference gives " + Described(expected[i]);
    }
  }
  return "";
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  // The stream is a temporary, so it is flushed and closed before the function returns and a
  // reader can open the file at once. Binary mode keeps the line ends as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Shown(std::string_view bytes) {
  constexpr std::size_t kShownMax = 120;
  std::string shown;
  for (std::size_t i = 0; i < bytes.size() && i < kShownMax; ++i) {
    // Unsigned, so that bytes from 0x80 up compare as large values and shift to an index from 0 to
    // 15.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      // A backslash is escaped as well, so a literal \r in the bytes cannot be mistaken for a
      // carriage return.
      shown += "\\n";
    } else if (c < 0x20 || c == '\\' || c >= 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      // The high four bits give the first digit and the low four the second: 0x1A becomes \x1a.
      shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  // The limit counts input bytes, not shown characters; 200 bytes end in "...(200 bytes)".
  if (bytes.size() > kShownMax) shown += "...(" + std::to_string(bytes.size()) + " bytes)";
  return shown;
}
