// End-to-end runs of the built orben in a pseudo-terminal of a set size, as
// in a terminal window: standard input, output and error are the terminal,
// which echoes what is typed and edits lines as a shell leaves it, and the
// terminal's size is what the program asks (TIOCGWINSZ). The folder, the
// minimal environment and the frozen clock are those of an E2e.
//
// Answers are typed one at a time, each once its prompt is on the screen,
// the way a user types them (typed ahead, their echo would land in the
// wrong place). A resize sets the terminal's size on its master side, which
// sends SIGWINCH to the program, as a terminal window does.
//
//   PtyRun run(e2e, {"TEST.LOG"}, {.rows = 25, .columns = 80}, {"LANG=C.UTF-8"});
//   ASSERT_TRUE(run.Answer(Utf8(u8"★リターンキーを押して下さい。★"), ""));
//   run.Resize({.rows = 25, .columns = 120});
//   E2eResult r = run.Finish();  // r.screen: everything the terminal got
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_rows.h"
#include "support/e2e.h"

class PtyRun {
 public:
  PtyRun(const E2e& e2e, const std::vector<std::string>& args, TerminalSize size,
         const std::vector<std::string>& extra_env = {});
  // A program still running is killed.
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Waits until the screen shows `prompt` after the prompt of the last
  // answer, then types `line` and Enter. False (nothing typed) when the
  // program ends or `timeout_seconds` pass first.
  bool Answer(std::string_view prompt, std::string_view line, int timeout_seconds = 30);
  // The same in two steps, to act while the program waits for the answer.
  bool WaitFor(std::string_view prompt, int timeout_seconds = 30);
  bool Type(std::string_view line);
  // Answers every `prompt` that shows before `until` does; returns how many.
  int AnswerEach(std::string_view prompt, std::string_view line, std::string_view until,
                 int timeout_seconds = 30);
  // Sets the terminal's size from now on.
  void Resize(TerminalSize size);
  // Reads until the program has ended (killed after `timeout_seconds`).
  E2eResult Finish(int timeout_seconds = 60);

  // Everything the terminal got so far, bytes as they came (line ends as the
  // terminal's CR LF).
  const std::string& screen() const { return screen_; }
  // The size the run started with, and each resize with the length of the
  // screen at that moment.
  struct Size {
    std::size_t at;
    TerminalSize size;
  };
  const std::vector<Size>& sizes() const { return sizes_; }

 private:
  // Reads what the terminal holds, waiting up to `timeout_ms`; false once
  // the program has closed the terminal.
  bool ReadSome(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::string screen_;
  std::size_t answered_ = 0;  // where the prompt of the last answer ended
  std::vector<Size> sizes_;
};
