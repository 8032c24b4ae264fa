// What the benchmarks share: the monotonic clock, whole processes run and
// measured (their time and peak memory), the median of a set of times, and
// the pieces the made-up logs' lines are built from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Seconds of the monotonic clock (<chrono> cannot be used here: its "µs"
// literal has no CP932 form).
double MonotonicSeconds();

struct Ran {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;     // ended with exit code 0
  int exit_code = -1;  // -1: it did not end normally
};

// Runs `args` in `dir` with standard input from `input` and standard output
// and error into `output`, in a minimal environment (PATH and TZ).
Ran RunProcess(const std::vector<std::string>& args, const std::string& dir, const std::string& input,
               const std::string& output);

double Median(std::vector<double> values);

void WriteText(const std::string& path, const std::string& text);

// The last two digits of `n`, "07".
std::string Two(long n);
// The text with blanks after it up to `width` bytes.
std::string Padded(const std::string& text, std::size_t width);
