/*
 * Runs a built program as a child process in a fresh temporary folder and collects its screen,
 * errors and exit status. A run goes through Launch, which writes the console script, builds the
 * environment and forks, and then through Finish, which waits for the end and reads the captured
 * files back. Run does both at once, while Start and StartTyped leave the steps to the test.
 * Settings such as the time, the user and the file size limit are read at launch, so they must be
 * set before it. Captures lie in a folder beside the program's own, so Files does not list them.
 */
#include "support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kFakeTimeLibraries[] = {
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
};

// The first readable path wins; an empty result makes RunEnvironment throw.
std::string FakeTimeLibrary() {
  for (const char* path : kFakeTimeLibraries) {
    if (::access(path, R_OK) == 0) return path;
  }
  return {};
}

// The process id keeps test processes running at once apart, the counter the folders within one
// process. An earlier process may have had the same id, so leftovers are removed first.
std::filesystem::path NewRunFolder() {
  static std::atomic<int> counter{0};
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("orben-e2e-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "run");
  std::filesystem::create_directories(dir / "io");
  return dir;
}

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty check for existence themselves.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "NAME=value" entries; a later entry of the same name replaces the earlier one.
void PutEntry(std::vector<std::string>& env, const std::string& entry) {
  // Without a "=" the whole entry counts as the name, since find gives npos and substr then takes
  // everything.
  std::string name = entry.substr(0, entry.find('='));
  for (std::string& old : env) {
    if (old.substr(0, old.find('=')) == name) {
      old = entry;
      return;
    }
  }
  env.push_back(entry);
}

// Quotes bytes for a single-quoted sh word.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // A quote cannot stand inside a single-quoted word: close it, add an escaped quote, open it
      // again, so that it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

namespace e2e_support {

// The pointers lead into `texts`, which must outlive them and must not grow or change while they
// are in use.
std::vector<char*> PointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Ignored signals stay ignored across execve, so the SIGPIPE setting that StartTyped makes in the
// test process would otherwise reach the program.
void DefaultSignals() {
  for (int signal : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
}

void WaitForEnd(int pid, double deadline, E2eResult& result) {
  int status = 0;
  for (;;) {
    // Polled before the deadline is looked at, so a program that has already ended keeps its real
    // status even when the deadline has passed.
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (MonotonicSeconds() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(2000);
  }
  // After a time-out kill the status tells of SIGKILL, so exit_code keeps its -1 and only signal
  // is set.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace e2e_support

using e2e_support::MonotonicSeconds;
using e2e_support::PointersOf;

E2e::E2e() {
  std::filesystem::path base = NewRunFolder();
  dir_ = base / "run";
  work_ = base / "io";
}

E2e::~E2e() {
  std::error_code ignored;
  // The parent holds both "run" and "io", so captures go too. The error_code form keeps the
  // destructor from throwing.
  std::filesystem::remove_all(dir_.parent_path(), ignored);
}

void E2e::WriteFile(const std::string& name, std::string_view bytes) const {
  std::filesystem::path path = dir_ / name;
  std::filesystem::create_directories(path.parent_path());
  WriteWhole(path, bytes);
}

void E2e::CopyFile(const std::string& from, const std::string& as_name) const {
  std::string bytes = ReadWhole(from);
  if (bytes.empty() && !std::filesystem::exists(from)) {
    throw std::runtime_error("e2e: no file to copy: " + from);
  }
  WriteFile(as_name, bytes);
}

void E2e::CopyFixture(const std::string& fixture, const std::string& as_name) const {
  CopyFile(FixturePath(fixture), as_name);
}

std::string E2e::ReadFile(const std::string& name) const { return ReadWhole(dir_ / name); }

bool E2e::Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

std::vector<std::string> E2e::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string E2e::MakeDir(const std::string& name) const {
  std::filesystem::create_directories(dir_ / name);
  return (dir_ / name).string();
}

std::string E2e::MakeEditor(const std::string& name, std::string_view body) const {
  std::filesystem::path path = dir_ / name;
  WriteWhole(path, "#!/bin/sh\n" + std::string(body) + "\n");
  // Mode 0750: a run under SetUser can start the script as its owner or through its group, not as
  // any other ordinary user.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
  return path.string();
}

// The bytes go into a data file that the script copies, so NUL bytes, quotes and line ends never
// pass through the shell's parsing.
std::string E2e::MakeReplacingEditor(const std::string& name, std::string_view bytes) const {
  std::filesystem::path data = work_ / (name + ".data");
  WriteWhole(data, bytes);
  return MakeEditor(name, "cat " + ShellQuoted(data.string()) + " > \"$1\"");
}

std::string E2e::MakeAppendingEditor(const std::string& name, std::string_view bytes) const {
  std::filesystem::path data = work_ / (name + ".data");
  WriteWhole(data, bytes);
  return MakeEditor(name, "cat " + ShellQuoted(data.string()) + " >> \"$1\"");
}

E2eResult E2e::Run(const std::vector<std::string>& args, std::string_view console_input,
                   const std::vector<std::string>& extra_env, int timeout_seconds) const {
  return Finish(Start(args, console_input, extra_env), timeout_seconds);
}

E2eProcess E2e::Start(const std::vector<std::string>& args, std::string_view console_input,
                      const std::vector<std::string>& extra_env) const {
  return Launch(args, console_input, extra_env, false);
}

E2eProcess E2e::StartTyped(const std::vector<std::string>& args,
                           const std::vector<std::string>& extra_env) const {
  ::signal(SIGPIPE, SIG_IGN);  // typing into a run that has ended is no fault of the test
  return Launch(args, {}, extra_env, true);
}

void E2e::Type(const E2eProcess& process, std::string_view text) {
  while (!text.empty()) {
    // A pipe may take only part of the text, so the rest is offered again.
    ssize_t put = ::write(process.console, text.data(), text.size());
    if (put <= 0) return;  // the run has ended
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

bool E2e::WaitForScreen(const E2eProcess& process, std::string_view text, int timeout_seconds) {
  const double deadline = MonotonicSeconds() + timeout_seconds;
  // The output file is read anew on each round and compared as bytes, so `text` must be in the
  // encoding the program writes. A file the child has not created yet reads as empty.
  while (ReadWhole(process.output).find(text) == std::string::npos) {
    if (MonotonicSeconds() > deadline) return false;
    ::usleep(2000);
  }
  return true;
}

E2eProcess E2e::Launch(const std::vector<std::string>& args, std::string_view console_input,
                       const std::vector<std::string>& extra_env, bool typed) const {
  // Numbers the files of each run, so runs going at once do not share them: the first has
  // console.0.in and screen.0.out.
  const std::string run = std::to_string(runs_++);
  const std::filesystem::path input = work_ / ("console." + run + ".in");
  E2eProcess process{.output = work_ / ("screen." + run + ".out"),
                     .errors = work_ / ("errors." + run + ".out")};
  WriteWhole(input, console_input);

  std::vector<std::string> argv_texts{program_};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = RunEnvironment(extra_env);
  // Taken only once both lists are complete, and before the fork, so the child finds its strings
  // ready.
  std::vector<char*> argv = PointersOf(argv_texts);
  std::vector<char*> envp = PointersOf(env_texts);
  const std::string run_dir = dir_.string();
  const std::string in_path = input.string();
  const std::string out_path = process.output.string();
  const std::string err_path = process.errors.string();

  int typing[2] = {-1, -1};
  // Close-on-exec matters for the writing end: a copy left open in this or another program would
  // keep the input from ever ending. The dup2 copy on descriptor 0 does not carry the flag.
  if (typed && ::pipe2(typing, O_CLOEXEC) != 0) throw std::runtime_error("e2e: pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("e2e: fork failed");
  if (pid == 0) {
    int in = typed ? typing[0] : ::open(in_path.c_str(), O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves by _exit, so the test process's exit handlers and buffered output do not
    // run twice. Code 126 means the set-up failed, 127 that the program could not be started.
    if (in < 0 || out < 0 || err < 0 || ::chdir(run_dir.c_str()) != 0) ::_exit(126);
    e2e_support::DefaultSignals();
    if (file_size_limit_ >= 0) {
      // Soft and hard limit are both set, so an unprivileged program cannot raise it again; the
      // limit survives execve.
      const rlimit limit{static_cast<rlim_t>(file_size_limit_), static_cast<rlim_t>(file_size_limit_)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Groups go before the user: once setuid has given up root, the other two calls would be
    // refused.
    if (as_other_user_ &&
        (::setgroups(0, nullptr) != 0 || ::setgid(group_) != 0 || ::setuid(user_) != 0)) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  process.pid = pid;
  if (typed) {
    ::close(typing[0]);
    // The test keeps the writing end, and Finish closes it.
    process.console = typing[1];
  }
  return process;
}

std::vector<std::string> E2e::RunEnvironment(const std::vector<std::string>& extra_env) const {
  // The clock is frozen, the files' times are not (NO_FAKE_STAT): the
  // program tells a log changed after its host run by its modification time.
  std::vector<std::string> env_texts{"PATH=/usr/bin:/bin", "TZ=UTC", "FAKETIME=" + time_,
                                     "FAKETIME_DONT_FAKE_MONOTONIC=1", "NO_FAKE_STAT=1",
                                     "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                     "UBSAN_OPTIONS=print_stacktrace=1"};
  // Launch builds the environment before it forks, so this exception reaches the test and not a
  // child.
  const std::string library = FakeTimeLibrary();
  if (library.empty()) {
    throw std::runtime_error(
        "libfaketime is missing (the Debian package faketime): the end-to-end tests freeze "
        "the program's clock with it; install it, or run .ci/install-deps as root");
  }
  env_texts.push_back("LD_PRELOAD=" + library);
  // Added last, so a test can replace any default: "TZ=Asia/Tokyo" takes the place of "TZ=UTC".
  for (const std::string& entry : extra_env) PutEntry(env_texts, entry);
  return env_texts;
}

E2eResult E2e::Finish(const E2eProcess& process, int timeout_seconds) const {
  E2eResult result;
  // Closed before the wait, or a program reading to the end of its input would sit there until the
  // deadline. Finish each process once: its descriptor is closed and its pid reaped here.
  if (process.console >= 0) ::close(process.console);
  e2e_support::WaitForEnd(process.pid, MonotonicSeconds() + timeout_seconds, result);
  // Read only after the program has ended, when its own output is complete.
  result.screen = ReadWhole(process.output);
  result.errors = ReadWhole(process.errors);
  return result;
}

std::string E2e::SourcePath(const std::string& relative) {
  return std::string(ORBEN_SOURCE_DIR) + "/" + relative;
}

std::string E2e::FixturePath(const std::string& fixture) {
  return SourcePath("tests/e2e/fixtures/" + fixture);
}

std::string E2e::Binary() { return ORBEN_BINARY; }
std::string E2e::ArchiveBinary() { return ORBEN_ARCHIVE_BINARY; }
