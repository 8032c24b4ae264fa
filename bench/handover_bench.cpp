// make bench (its last part): taking back what the editor left in a copy of
// a large UpText, as "#" does on the UTF-8 console, timed in this process.
//
//   edited        100,000 lines (twin codes and stray bytes in every tenth
//                 line, the lines every post repeats) edited at both ends and
//                 in the middle;
//   rewritten     64 MiB, every line changed;
//   shuffled      64 MiB, every line kept but all of them moved;
//   reversed      64 MiB, the lines in reverse order.
// For each it prints the time of the take-back (conversion, diff and
// result) and how many of the lines the editor left unchanged came back
// with their original bytes.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_process.h"
#include "platform/console.h"
#include "platform/user_file.h"

namespace {

// Line i of a made-up UpText: CP932, with NEC and IBM twin codes and a stray
// byte in every tenth line, "." and "S" closing every post.
std::string UpTextLine(int i) {
  switch (i % 10) {
    case 8: return ".";
    case 9: return "S";
    case 0: return "数字\xEE\xEF" "と\xFA\x40" "、半端な\x80" "バイト " + std::to_string(i);
    default: return "本文の行です。書き込み " + std::to_string(i / 10) + " の " + std::to_string(i % 10) + " 行目";
  }
}

std::vector<std::string> LinesOf(std::size_t bytes) {
  std::vector<std::string> lines;
  std::size_t size = 0;
  for (int i = 0; size < bytes; ++i) {
    lines.push_back(UpTextLine(i));
    size += lines.back().size() + 2;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

void Measure(const char* name, const std::vector<std::string>& original,
             const std::vector<std::string>& left_cp932) {
  const std::string before = Joined(original, "\r\n");
  const std::string left = UserCopyText(Joined(left_cp932, "\r\n"));
  const double start = MonotonicSeconds();
  const std::string back = TakeBackText(Charset::kUtf8, before, left);
  const double seconds = MonotonicSeconds() - start;
  // Lines whose bytes are those of an original line (the unchanged ones).
  std::vector<std::string> sorted = original;
  std::sort(sorted.begin(), sorted.end());
  std::size_t kept = 0, unchanged = 0, at = 0;
  for (const std::string& line : left_cp932) {
    std::size_t end = back.find("\r\n", at);
    const std::string got = back.substr(at, end - at);
    at = end + 2;
    if (!std::binary_search(sorted.begin(), sorted.end(), line)) continue;
    ++unchanged;
    kept += got == line;
  }
  std::printf("%-10s %6.1f MiB %9zu lines  %7.3f s  %zu of %zu unchanged lines keep their bytes\n",
              name, static_cast<double>(before.size()) / (1 << 20), original.size(), seconds, kept,
              unchanged);
}

}  // namespace

int main() {
  std::vector<std::string> small;
  for (int i = 0; i < 100000; ++i) small.push_back(UpTextLine(i));
  std::vector<std::string> edited = small;
  edited.front() = "最初の行を直した";
  edited[50001] = "真ん中の行を直した";
  edited.insert(edited.begin() + 70000, "足した行");
  edited.back() = "最後の行を直した";
  Measure("edited", small, edited);

  const std::vector<std::string> large = LinesOf(std::size_t{64} << 20);
  std::vector<std::string> rewritten = large;
  for (std::string& line : rewritten) line += "!";
  Measure("rewritten", large, rewritten);
  std::vector<std::string> shuffled = large;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
  Measure("shuffled", large, shuffled);
  std::vector<std::string> reversed(large.rbegin(), large.rend());
  Measure("reversed", large, reversed);
  return 0;
}
