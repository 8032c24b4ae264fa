// The console: standard output and input carrying CP932 bytes as they are.
// Prompts are written without a line end and flushed before every read; an
// answer is one whole line. End of input where an answer is expected is a
// console error (run-time error 100): the program never loops on it.
// A console knows the character set of the terminal behind it (the user's
// editor and viewer run in that terminal too), whether the cursor stands at
// the start of a line, and, when standard output is a terminal, its size and
// how many of its rows a line takes. Errors about the command line go to the
// console's error channel (standard error).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen_rows.h"

namespace ansi {
// Clears the screen and puts the cursor home: the DOS console moved it home
// on a clear, today's terminals leave it where it was.
inline constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
inline constexpr std::string_view kReverse = "\x1b[7m";
inline constexpr std::string_view kNormal = "\x1b[m";
inline constexpr std::string_view kCursorUp = "\x1b[A";
inline constexpr std::string_view kEraseLine = "\x1b[K";
}  // namespace ansi

// What the terminal shows and what the user's programs are given: CP932
// bytes as they are, or UTF-8.
enum class Charset { kBytes, kUtf8 };

class Console {
 public:
  static constexpr std::size_t kAnswerMax = 255;

  virtual ~Console() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Reads one answer line, keeping at most `max` bytes of it (the rest of the
  // line is ignored). Control bytes (below 0x20 except tab, and 0x7F) are
  // dropped, the carriage return before the line feed with them; a last line
  // without a line feed still counts.
  std::string ReadLine(std::size_t max = kAnswerMax) { return ReadAnswer(max); }
  // Writes out what is buffered (before an external program starts).
  virtual void Flush() {}
  virtual Charset charset() const { return Charset::kBytes; }
  // True when nothing was written yet or the last byte written was a line
  // feed: a line of its own starts here. (A console that keeps no record
  // says true.)
  virtual bool AtLineStart() const { return true; }
  // The size of the terminal that standard output is, asked anew at every
  // call (the window may have been resized meanwhile); nothing when standard
  // output is no terminal (a pipe, a file) or its size is unknown.
  virtual std::optional<TerminalSize> Terminal() { return std::nullopt; }
  // How many rows of a terminal `columns` wide a line of CP932 bytes takes as
  // this console shows it.
  virtual int Rows(std::string_view line, int columns) { return Cp932Rows(line, columns); }
  // Writes to standard error, as the console shows text (a console without a
  // channel of its own shows it with the rest).
  virtual void WriteError(std::string_view bytes) { Write(bytes); }

  void WriteLine(std::string_view line) {
    Write(line);
    Write("\n");
  }
  // The first byte of an answer line, 0 for an empty line.
  char ReadCommand() {
    std::string line = ReadLine();
    return line.empty() ? '\0' : line[0];
  }

 protected:
  // What ReadLine does, each console its own way (the default of `max` stays
  // with ReadLine, which no console overrides).
  virtual std::string ReadAnswer(std::size_t max) = 0;
};

// The real console on file descriptors 0 and 1 (and 2 for errors).
class StdConsole : public Console {
 public:
  StdConsole() = default;
  ~StdConsole() override;
  void Write(std::string_view bytes) override;
  void Flush() override;
  bool AtLineStart() const override { return at_line_start_; }
  // The window size of the terminal on standard output (TIOCGWINSZ).
  std::optional<TerminalSize> Terminal() override;
  void WriteError(std::string_view bytes) override;

 protected:
  std::string ReadAnswer(std::size_t max) override;

 private:
  bool FillInput();

  std::string out_;
  bool at_line_start_ = true;
  char in_[4096];
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool in_eof_ = false;
};

// A console over a script of input lines and a captured output, for tests
// and for driving the program from one input file. It is no terminal unless
// told to pose as one of a given size.
class MemoryConsole : public Console {
 public:
  explicit MemoryConsole(std::string input = {}) : input_(std::move(input)) {}
  void Write(std::string_view bytes) override { output_.append(bytes); }
  bool AtLineStart() const override { return output_.empty() || output_.back() == '\n'; }
  std::optional<TerminalSize> Terminal() override { return terminal_; }
  void WriteError(std::string_view bytes) override { errors_.append(bytes); }

  // From now on standard output is a terminal of this size (resized when
  // called again).
  void PoseAsTerminal(TerminalSize size) { terminal_ = size; }
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }
  void ClearOutput() { output_.clear(); }
  void AddInput(std::string_view more) { input_.append(more); }
  bool InputLeft() const { return pos_ < input_.size(); }

 protected:
  std::string ReadAnswer(std::size_t max) override;

 private:
  std::string input_;
  std::size_t pos_ = 0;
  std::string output_;
  std::string errors_;
  std::optional<TerminalSize> terminal_;
};

// One answer from the bytes of a typed line (without its line feed) the way
// the console takes it: control bytes dropped, at most `max` bytes kept.
// Shared by the consoles so that every one keeps the same rules.
std::string CutAnswer(std::string_view line, std::size_t max);
