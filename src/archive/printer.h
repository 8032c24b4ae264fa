// What orben-archive writes for people, in the console's character set as
// orben chooses it (platform/utf8_console.h: ORBEN_CONSOLE, else the
// locale): UTF-8, or CP932 bytes. The archive's texts are UTF-8 and the
// program's own messages are CP932 literals; each is converted only when the
// console wants the other. Control characters of a log's text (an escape, a
// NUL) are shown as text ("^[", "^@"), so that a post never acts on the
// terminal. The JSON lines and the export are UTF-8 whatever the console,
// and go out as they are (Raw).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

class Cp932Utf8Table;
class ExportOutput;
class IconvConverter;
class RuntimeError;

class Printer {
 public:
  Printer(ExportOutput& out, Charset charset);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The program's own text (CP932).
  void Say(std::string_view cp932);
  // A text of the archive (UTF-8), its control characters shown as text
  // (a line feed and a tab stay).
  void Show(std::string_view utf8);
  // Bytes that go out as they are: terminal controls of the program's own
  // (bold), JSON lines.
  void Raw(std::string_view bytes);
  void Flush();

  Charset charset() const { return charset_; }
  ExportOutput& output() { return out_; }

 private:
  void Put(std::string_view utf8);

  ExportOutput& out_;
  Charset charset_;
  std::unique_ptr<Cp932Utf8Table> to_utf8_;
  std::unique_ptr<IconvConverter> to_cp932_;
  std::string visible_;
};

// A problem with something named, on standard error at once: "orben-archive: ",
// `name` (UTF-8: a file, an article), `why` (CP932) and a line end.
void SayProblem(Printer& err, std::string_view name, std::string_view why);
// The run-time error as a problem with its place: the place and the
// system's words for its errno.
void SayRuntimeError(Printer& err, const RuntimeError& error);

// The text on one line: line ends and tabs become blanks.
std::string OneLine(std::string_view text);

// The text with every control character (below U+0020 but the line feed and
// the tab, and U+007F) written as "^" and a letter ("^@", "^[", "^?").
std::string VisibleText(std::string_view utf8);
