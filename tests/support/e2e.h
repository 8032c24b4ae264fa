// End-to-end runs of the built orben: each E2e owns a fresh temporary folder
// that is the program's current directory. Put fixture files in it, run the
// program with arguments and a console script (its standard input), and
// compare the screen (its standard output), the exit code and the files it
// left, byte for byte. The clock is frozen with libfaketime (default
// 1996-12-24 09:05:03, settable per run) and the environment is minimal:
// PATH=/usr/bin:/bin, TZ=UTC and whatever a test adds.
//
//   E2e e2e;
//   e2e.CopyFixture("kt_small.log", "TEST.LOG");
//   e2e.WriteFile("orben.cfg", "SET EDIT=" + e2e.MakeEditor("ed.sh", "echo hi >> \"$1\"") + "\r\n");
//   E2eResult r = e2e.Run({"TEST.LOG"}, "\nk\nq\nq\n");
//   EXPECT_EQ(r.exit_code, 0) << Utf8Text(r.screen);
//   EXPECT_THAT(r, ShowsText("書き込みました。"));        // support/screen_matcher.h
//   EXPECT_TEXT_EQ(e2e.ReadFile("TEST.UPT"), "...");      // support/text_diff.h
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

struct E2eResult {
  std::string screen;  // everything written to standard output
  std::string errors;  // standard error (sanitizer reports land here)
  int exit_code = -1;  // -1 when the program did not end normally (signal, time-out)
  int signal = 0;      // the signal that ended it, if one did (SIGKILL after a time-out)
};

// A run started in the background (E2e::Start), until E2e::Finish.
struct E2eProcess {
  int pid = -1;
  std::filesystem::path output;  // where its screen and errors are captured
  std::filesystem::path errors;
  int console = -1;  // E2e::StartTyped: where the test types the console input
};

// Pieces that the runners of the built program share (E2e here, PtyRun in
// support/pty_run.h).
namespace e2e_support {
using ::MonotonicSeconds;  // platform/clock.h
// The argv or envp array of `texts`, ending in a null pointer.
std::vector<char*> PointersOf(std::vector<std::string>& texts);
// In the child before it runs the program: every signal at its default, as a
// shell leaves it for a program it starts.
void DefaultSignals();
// Waits for the process to end, killing it (SIGKILL) when `deadline`
// (monotonic seconds) has passed; sets the exit code or the signal.
void WaitForEnd(int pid, double deadline, E2eResult& result);
}  // namespace e2e_support

class E2e {
 public:
  static constexpr std::string_view kDefaultTime = "1996-12-24 09:05:03";

  E2e();
  ~E2e();
  E2e(const E2e&) = delete;
  E2e& operator=(const E2e&) = delete;

  // The folder the program runs in (absolute).
  const std::filesystem::path& dir() const { return dir_; }

  // Writes `bytes` as they are into the folder (subfolders are created).
  void WriteFile(const std::string& name, std::string_view bytes) const;
  // Copies the file at `from` (absolute, or relative to the test's cwd) in as `as_name`.
  void CopyFile(const std::string& from, const std::string& as_name) const;
  // Copies tests/e2e/fixtures/<fixture> of the source tree in as `as_name`.
  void CopyFixture(const std::string& fixture, const std::string& as_name) const;
  // The bytes of a file in the folder ("" when it does not exist).
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the files in the folder (not in subfolders), sorted.
  std::vector<std::string> Files() const;
  // Makes a subfolder (for TMP=, UPT= settings and the like); returns its absolute path.
  std::string MakeDir(const std::string& name) const;

  // Writes an executable "#!/bin/sh" script `name` with `body` into the folder
  // and returns its absolute path: a stand-in editor, viewer or boss program.
  // The file it is started on is "$1".
  std::string MakeEditor(const std::string& name, std::string_view body) const;
  // A stand-in editor that replaces the file it is started on with `bytes`.
  std::string MakeReplacingEditor(const std::string& name, std::string_view bytes) const;
  // A stand-in editor that appends `bytes` to the file it is started on.
  std::string MakeAppendingEditor(const std::string& name, std::string_view bytes) const;

  // The program the following runs start (orben unless told otherwise, such
  // as orben-archive: ArchiveBinary()).
  void UseProgram(std::string path) { program_ = std::move(path); }

  // The moment the clock of the following runs stands at, "YYYY-MM-DD hh:mm:ss".
  void SetTime(std::string when) { time_ = std::move(when); }
  // The largest file the following runs may write, in bytes (RLIMIT_FSIZE);
  // a negative value lifts the limit again. SIGXFSZ keeps its default
  // handling, so a write past the limit kills the process unless the program
  // ignores the signal itself (orben does, and the write fails with EFBIG as
  // on a full disk). It holds for every file the program and the programs it
  // starts write, the captured screen too.
  void SetFileSizeLimit(long long bytes) { file_size_limit_ = bytes; }
  // The user and group the following runs have (a test that runs as root
  // plays a second user): the child takes them, with no other group, just
  // before it starts orben, so its console script and captured output are
  // already open. The folder must let that user in.
  void SetUser(uid_t uid, gid_t gid) {
    user_ = uid;
    group_ = gid;
    as_other_user_ = true;
  }

  // Runs orben with `args` in the folder; `console_input` is its standard
  // input; `extra_env` ("NAME=value") is added to the minimal environment
  // (a later entry of the same name wins). Runs longer than `timeout_seconds`
  // are killed (exit_code -1).
  E2eResult Run(const std::vector<std::string>& args, std::string_view console_input,
                const std::vector<std::string>& extra_env = {}, int timeout_seconds = 60) const;
  // The same in two steps, so that several runs can go at once (each has its
  // own console script and captured output) and a test can act on a run
  // (a signal to E2eProcess::pid) while it goes.
  E2eProcess Start(const std::vector<std::string>& args, std::string_view console_input,
                   const std::vector<std::string>& extra_env = {}) const;
  E2eResult Finish(const E2eProcess& process, int timeout_seconds = 60) const;
  // A run whose console input the test types while it goes (Type), so that
  // it can act between two answers; Finish ends the input.
  E2eProcess StartTyped(const std::vector<std::string>& args,
                        const std::vector<std::string>& extra_env = {}) const;
  static void Type(const E2eProcess& process, std::string_view text);
  // Waits until the screen of a started run holds `text`; false after
  // `timeout_seconds`.
  static bool WaitForScreen(const E2eProcess& process, std::string_view text, int timeout_seconds = 60);

  // The environment of a run: the minimal one with the frozen clock, and
  // `extra_env` ("NAME=value") added (a later entry of the same name wins).
  std::vector<std::string> RunEnvironment(const std::vector<std::string>& extra_env) const;

  // Paths in the source tree and the built program.
  static std::string SourcePath(const std::string& relative);
  static std::string FixturePath(const std::string& fixture);
  static std::string Binary();
  static std::string ArchiveBinary();

 private:
  std::filesystem::path dir_;   // the program's current directory
  std::filesystem::path work_;  // beside it: the console script and the captured output
  std::string program_{Binary()};
  std::string time_{kDefaultTime};
  long long file_size_limit_ = -1;
  bool as_other_user_ = false;
  uid_t user_ = 0;
  gid_t group_ = 0;
  mutable int runs_ = 0;  // numbers each run's console script and captured output

  E2eProcess Launch(const std::vector<std::string>& args, std::string_view console_input,
                    const std::vector<std::string>& extra_env, bool typed) const;
};
