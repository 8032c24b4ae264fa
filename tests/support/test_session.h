// A run for unit tests: a scripted console, a clock fixed at a known moment,
// a recording program runner, and a fresh temporary folder that the test
// works in (the current directory is changed to it and back); with it the
// run's setup, which a test fills in as start-up would, and one host run,
// whose index a test fills by hand (or replaces with one read from a log).
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "parsers/host_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "session/console_run.h"
#include "session/run_setup.h"
#include "support/cp932_printing.h"

// Records each program start; optionally runs a callback in its place, so a
// test can play the editor (write into the post file).
class RecordingRunner : public ProgramRunner {
 public:
  struct Start {
    std::string program;
    std::string command_line;  // the setting's text
    std::string file;          // the file handed over, one argument
  };
  ProgramEnd Run(const std::string& program, std::string_view command_line,
                 std::string_view file) override;

  std::vector<Start> starts;
  // What every start reports.
  ProgramEnd end = ProgramEnd::kSucceeded;
  // Called with the program and the file handed over (empty for none).
  std::function<void(const std::string& program, const std::string& file)> on_run;
};

class TestSession {
 public:
  explicit TestSession(std::vector<std::string> args = {"TEST.LOG"},
                       DateTime when = {1996, 12, 24, 9, 5, 3});
  ~TestSession();
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;

  ConsoleRun& run() { return *run_; }
  // Filled in by the test; the code under test reads it as const.
  RunSetup& setup() { return *setup_; }
  // Code None until the test sets it; the log as read is unknown, so the
  // reader finds nothing to compare the log with.
  HostRun& host() { return *host_; }
  Screen& screen() { return run_->screen; }
  const Environment& env() const { return env_; }
  MemoryConsole& console() { return console_; }
  RecordingRunner& runner() { return runner_; }
  FixedClock& clock() { return clock_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Writes a file (bytes as they are) into the test folder.
  void WriteFile(const std::string& name, std::string_view bytes) const;
  // The bytes of a file in the test folder ("" when it does not exist).
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Types these answer lines (each gets a line feed).
  void Type(std::initializer_list<std::string_view> lines);
  // Sets every name of the setup as the log argument LOG gives them with
  // empty directory settings (LogPath, UpTextPath, CutBase, WorkFiles).
  void UseFileNames(const std::string& log = "TEST.LOG");

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_cwd_;
  MemoryConsole console_;
  RecordingRunner runner_;
  FixedClock clock_;
  Environment env_;
  std::unique_ptr<ConsoleRun> run_;
  std::unique_ptr<RunSetup> setup_ = std::make_unique<RunSetup>();
  std::unique_ptr<HostRun> host_ = std::make_unique<HostRun>();
};
