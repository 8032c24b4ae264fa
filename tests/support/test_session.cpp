#include "support/test_session.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

ProgramEnd RecordingRunner::Run(const std::string& program, std::string_view command_line,
                                std::string_view file) {
  // Recorded before the callback, which can thus look at its own start; end is read afterwards, so
  // the callback can also choose the result.
  starts.push_back({program, std::string(command_line), std::string(file)});
  if (on_run) on_run(program, std::string(file));
  return end;
}

namespace {

std::filesystem::path NewTestDir() {
  static std::atomic<int> counter{0};
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("orben-unit-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++));
  // Process ids recur, so a folder left by an earlier process may bear this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TestSession::TestSession(std::vector<std::string> args, DateTime when)
    : dir_(NewTestDir()), old_cwd_(std::filesystem::current_path()), clock_(when),
      env_(std::vector<std::string>{"PATH="}) {
  std::filesystem::current_path(dir_);
  run_ = std::make_unique<ConsoleRun>(std::move(args), console_, runner_, clock_, env_);
  setup_->options.HandleRight = true;  // what the default options number 270 gives
  setup_->options.ExtraLines = 14;
}

TestSession::~TestSession() {
  std::filesystem::current_path(old_cwd_);
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

void TestSession::WriteFile(const std::string& name, std::string_view bytes) const {
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string TestSession::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TestSession::Exists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

void TestSession::Type(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    console_.AddInput(line);
    console_.AddInput("\n");
  }
}

void TestSession::UseFileNames(const std::string& log) {
  FileNames& f = setup_->files;
  // Cuts at the first dot: "TEST.LOG" gives "TEST"; a name without a dot stays whole.
  std::string base = log.substr(0, log.find('.'));
  f.LogPath = log;
  f.UpTextPath = base + ".UPT";
  f.CutBase = base;
  f.NameWorkFiles("");
}
