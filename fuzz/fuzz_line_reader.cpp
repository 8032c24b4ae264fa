// Fuzz target: the line reader against the reader it replaced. The input is
// split at the first "----8<----" line into a call script and the bytes to
// read (without that line the whole input is the bytes, read to the end).
// The script's first byte w chooses the way of reading, one of 18: the
// line-end mode by w % 3 (a carriage return, either line end, a log's), the
// AVX2 scanner for w / 3 % 2 == 0 and the SSE2 one for 1, and by w / 6 % 3
// from memory, from a file through a small buffer, or from a file through a
// buffer of 64 KiB (which the reader, as the program's own, cuts down to
// the size of a smaller file: the whole file in one buffer). Each run reads
// one way, and the fuzzer reaches every way by changing that byte; without
// a script the length of the input modulo 18 chooses it. The second byte
// chooses the small buffer's size (1 to 256 bytes; 7 without it); every
// later byte, up to 256 of them, is one call:
//   b % 4 == 0 or 1   Next(max), max = 0, 1, 2, 5, 64, 255, 4096 or 5000 by b / 4 % 8
//   b % 4 == 2        Skip(n), n = -1 to 5 by b / 4 % 8, or all lines for 7
//   b % 4 == 3        Seek(0) for b / 4 % 8 == 0; ForEachLine of every line
//                     for n = 1, 3 or 5 lines, or all lines for 7;
//                     ForEachLine for 2, 4 and 6, with filter b / 8 % 5, to
//                     line 2, 4 or the end
// Any difference to the reference aborts.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "fuzz_support.h"
#include "platform/line_reader.h"
#include "support/line_reader_comparison.h"

namespace {

// A script of more calls reads the same bytes again and again (each Rewind
// starts over) and only repeats what fewer do; Skip(5) alone reaches line
// 1,280 in as many, past the 1,024 line ends the reader finds at a time.
constexpr std::size_t kMaxCalls = 256;

// The calls of the script, at most kMaxCalls of them.
std::vector<ReaderCall> Calls(std::string_view script) {
  static constexpr std::int64_t kMaxes[] = {0, 1, 2, 5, 64, 255, 4096, 5000};
  std::vector<ReaderCall> calls;
  for (char c : script.substr(0, kMaxCalls)) {
    const auto b = static_cast<unsigned char>(c);
    const unsigned pick = b / 4 % 8;
    switch (b % 4) {
      case 2:
        calls.push_back(
            {ReaderCall::kSkip, pick == 7 ? INT64_MAX : static_cast<std::int64_t>(pick) - 1});
        break;
      case 3:
        if (pick == 0) {
          calls.push_back({ReaderCall::kRewind, 0});
        } else if (pick % 2 == 1) {
          calls.push_back({ReaderCall::kEach, pick == 7 ? INT64_MAX : static_cast<std::int64_t>(pick)});
        } else {
          calls.push_back({ReaderCall::kSift, pick == 6 ? INT64_MAX : static_cast<std::int64_t>(pick),
                           static_cast<int>(b / 8 % kComparisonFilters)});
        }
        break;
      default:
        calls.push_back({ReaderCall::kNext, kMaxes[pick]});
        break;
    }
  }
  return calls;
}

// Larger than most inputs the fuzzer makes.
constexpr std::size_t kLarge = 64 * 1024;
constexpr unsigned kWays = 18;

constexpr LineReader::LineEnds kEnds[] = {LineReader::LineEnds::kCarriageReturn,
                                          LineReader::LineEnds::kCarriageReturnOrLineFeed,
                                          LineReader::LineEnds::kLog};

void CompareLineReaders(std::string_view input) {
  static constexpr std::string_view kCut = "\n----8<----\n";
  std::string_view script;
  std::string_view bytes = input;
  if (const std::size_t at = input.find(kCut); at != std::string_view::npos) {
    script = input.substr(0, at);
    bytes = input.substr(at + kCut.size());
  }
  const auto way = static_cast<unsigned>((script.empty() ? input.size() : ByteAt(script, 0)) % kWays);
  const std::size_t small_buffer = script.size() < 2 ? 7 : 1 + ByteAt(script, 1);
  const std::vector<ReaderCall> calls = Calls(script.substr(std::min<std::size_t>(script.size(), 2)));

  const bool avx2 = way / 3 % 2 == 0;
  const ReaderSetup setups[] = {
      {.from_file = false, .avx2 = avx2},
      {.from_file = true, .buffer_size = small_buffer, .avx2 = avx2},
      {.from_file = true, .buffer_size = kLarge, .avx2 = avx2},
  };
  const ReaderSetup& setup = setups[way / 6];
  // The file only for a way that reads one.
  std::optional<MemoryFile> file;
  std::string path;
  if (setup.from_file) {
    file.emplace(bytes);
    path = file->path();
  }
  const ReaderComparison comparison(bytes, kEnds[way % 3], calls, path);
  const std::string difference = comparison.Check(setup);
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    __builtin_trap();
  }
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, CompareLineReaders); }
