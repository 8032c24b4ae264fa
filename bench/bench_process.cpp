/*
 * Runs other programs as child processes and reduces their timings to medians, with small helpers
 * for files, text and command lines. A measurement goes from RunProcess, which times one child
 * with MonotonicSeconds, through the caller's list of times to Median. ReadOptions passes each
 * value to the setter of its option, and those setters write straight into the caller's variables.
 */
#include "bench_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Ran RunProcess(const std::vector<std::string>& args, const std::string& dir, const std::string& input,
               const std::string& output) {
  // posix_spawn takes mutable char pointers, so the arguments are copied. `argv` points into
  // `words`, which must stay unchanged until the spawn.
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::string path_var = "PATH=/usr/bin:/bin";
  std::string tz_var = "TZ=UTC";
  char* envp[] = {path_var.data(), tz_var.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these actions in order: error is duplicated from output once that is open,
  // so both share one file offset, and the folder changes last, so relative `input` and `output`
  // paths still start from the caller's folder.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  Ran ran;
  const double start = MonotonicSeconds();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) == 0) {
    int status = 0;
    rusage usage{};
    // wait4 reports this child's own usage, not a maximum over earlier children. If the spawn or
    // the wait fails, `ran` keeps its defaults: zero seconds and not ok.
    if (wait4(pid, &status, 0, &usage) == pid) {
      ran.seconds = MonotonicSeconds() - start;
      ran.peak_kib = usage.ru_maxrss;
      ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      ran.ok = ran.exit_code == 0;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return ran;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count averages the middle two: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void RemoveDatabase(const std::string& path) {
  // Removing a file that does not exist is no error, so this also suits a first run.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

std::string Two(long n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02ld", n % 100);
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

bool ReadOptions(int argc, char** argv, std::span<const BenchOption> options) {
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    const auto option =
        std::find_if(options.begin(), options.end(), [&key](const BenchOption& o) { return o.key == key; });
    // Checked before the test for a following word, so that an option without a value may come
    // last.
    if (option != options.end() && !option->takes_value) {
      option->set("");
      continue;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "%s needs a value\n", key.c_str());
      return false;
    }
    const std::string value = argv[++i];
    if (option == options.end()) {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return false;
    }
    option->set(value);
  }
  return true;
}

// The setter holds a reference, so `count` must outlive it. Text that is no number reads as 0 and
// becomes 1, as does "-3".
std::function<void(const std::string&)> SetCount(int& count) {
  return [&count](const std::string& value) { count = std::max(1, std::atoi(value.c_str())); };
}

std::function<void(const std::string&)> SetCount(long& count) {
  return [&count](const std::string& value) { count = std::max(1L, std::atol(value.c_str())); };
}

std::function<void(const std::string&)> SetFolder(std::string& dir) {
  // RunProcess starts children in another folder, where a relative path would point elsewhere.
  return [&dir](const std::string& value) { dir = std::filesystem::absolute(value).string(); };
}
