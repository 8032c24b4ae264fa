// What the benchmarks share: the monotonic clock, whole processes run and
// measured (their time and peak memory), the median of a set of times, the
// pieces the made-up logs' lines are built from, and the reading of their
// options.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

// Removes an SQLite database and the files beside it (its write-ahead log
// and its shared memory).
void RemoveDatabase(const std::string& path);

// The last two digits of `n`, "07".
std::string Two(long n);
// The text with blanks after it up to `width` bytes.
std::string Padded(const std::string& text, std::size_t width);

// One option of a benchmark's command line, "--rounds 5", or one that takes
// no value ("--no-search"); `set` gets the value ("" for the latter).
struct BenchOption {
  std::string_view key;
  std::function<void(const std::string& value)> set;
  bool takes_value = true;
};

// Reads the options after the program's name; false once it told standard
// error of an option without its value or one it does not know.
bool ReadOptions(int argc, char** argv, std::span<const BenchOption> options);

// What the options usually set: a count of at least 1, a folder (made
// absolute).
std::function<void(const std::string&)> SetCount(int& count);
std::function<void(const std::string&)> SetCount(long& count);
std::function<void(const std::string&)> SetFolder(std::string& dir);
