// Fuzz target: the line reader against the reader it replaced. The input is
// split at the first "----8<----" line into a call script and the bytes to
// read (without that line the whole input is the bytes, read to the end).
// The script's first byte chooses the buffer size of one file run (1 to
// 256 bytes); every later byte is one call:
//   b % 4 == 0 or 1   Next(max), max = 0, 1, 2, 5, 64, 255, 4096 or 5000 by b / 4 % 8
//   b % 4 == 2        Skip(n), n = -1 to 5 by b / 4 % 8, or all lines for 7
//   b % 4 == 3        Seek(0) for b / 4 % 8 == 0; ForEachLine of every line
//                     for n = 1, 3 or 5 lines, or all lines for 7;
//                     ForEachLine for 2, 4 and 6, with filter b / 8 % 5, to
//                     line 2, 4 or the end
// The bytes are read in every line-end mode, with the AVX2 and the SSE2
// scanner, from memory, from a file through that small buffer and through a
// buffer larger than any input the fuzzer makes (like the program's own for
// a small file: the whole file in one buffer); any difference to the
// reference aborts.
#include <cstdio>

#include "fuzz_support.h"
#include "platform/line_reader.h"
#include "support/line_reader_comparison.h"

namespace {

std::vector<ReaderCall> Calls(std::string_view script) {
  static constexpr std::int64_t kMaxes[] = {0, 1, 2, 5, 64, 255, 4096, 5000};
  std::vector<ReaderCall> calls;
  for (char c : script) {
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

// Smaller than the program's buffer, so that the sanitizers' allocator keeps
// it instead of mapping fresh pages for every run.
constexpr std::size_t kLarge = 64 * 1024;

void CompareLineReaders(std::string_view input) {
  static constexpr std::string_view kCut = "\n----8<----\n";
  std::string_view script;
  std::string_view bytes = input;
  if (const std::size_t at = input.find(kCut); at != std::string_view::npos) {
    script = input.substr(0, at);
    bytes = input.substr(at + kCut.size());
  }
  const std::size_t small_buffer = script.empty() ? 7 : 1 + static_cast<unsigned char>(script[0]);
  const std::vector<ReaderCall> calls = Calls(script.empty() ? script : script.substr(1));

  ScratchFolder folder;
  folder.Write("bytes", bytes);
  const std::string path = (folder.path() / "bytes").string();
  for (LineReader::LineEnds ends : {LineReader::LineEnds::kCarriageReturn,
                                    LineReader::LineEnds::kCarriageReturnOrLineFeed,
                                    LineReader::LineEnds::kLog}) {
    const ReaderComparison comparison(bytes, ends, calls, path);
    for (bool avx2 : {true, false}) {
      const ReaderSetup setups[] = {
          {.from_file = false, .avx2 = avx2},
          {.from_file = true, .buffer_size = small_buffer, .avx2 = avx2},
          {.from_file = true, .buffer_size = kLarge, .avx2 = avx2},
      };
      for (const ReaderSetup& setup : setups) {
        const std::string difference = comparison.Check(setup);
        if (!difference.empty()) {
          std::fprintf(stderr, "%s\n", difference.c_str());
          __builtin_trap();
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, CompareLineReaders); }
