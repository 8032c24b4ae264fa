#include "platform/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime_error.h"
#include "platform/write_all.h"

namespace {

constexpr const char* kConsolePlace = "console input";

void WriteAllTo(int fd, std::string_view bytes) {
  WriteAll(fd, bytes, "console output").ThrowIfFailed();
}

// Control bytes (below 0x20 except tab, and 0x7F) are dropped from what is
// typed: a byte 26 or a carriage return would end or split a line of a post
// file or of the UpText. (They are never the second byte of a CP932
// character.) The carriage return before a line feed goes with them.
bool IsDroppedControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

}  // namespace

std::string CutAnswer(std::string_view line, std::size_t max) {
  std::string answer;
  for (char c : line) {
    if (answer.size() == max) break;
    if (!IsDroppedControl(c)) answer.push_back(c);
  }
  return answer;
}

StdConsole::~StdConsole() {
  try {
    Flush();
  } catch (const RuntimeError&) {
    // the program is ending; nothing more can be shown
  }
}

void StdConsole::Write(std::string_view bytes) {
  if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
  out_.append(bytes);
  if (out_.size() >= 16 * 1024) Flush();
}

void StdConsole::Flush() {
  if (out_.empty()) return;
  std::string pending;
  pending.swap(out_);
  WriteAllTo(1, pending);
}

std::optional<TerminalSize> StdConsole::Terminal() {
  winsize size{};
  if (::ioctl(1, TIOCGWINSZ, &size) != 0) return std::nullopt;  // no terminal
  if (size.ws_row == 0 || size.ws_col == 0) return std::nullopt;  // one that does not say
  return TerminalSize{.rows = size.ws_row, .columns = size.ws_col};
}

void StdConsole::WriteError(std::string_view bytes) {
  Flush();  // what the screen holds comes first
  WriteAllTo(2, bytes);
}

bool StdConsole::FillInput() {
  if (in_eof_) return false;
  for (;;) {
    ssize_t got = ::read(0, in_, sizeof in_);
    if (got < 0 && errno == EINTR) continue;
    ThrowIf(got < 0, kConsolePlace);
    if (got == 0) {
      in_eof_ = true;
      return false;
    }
    in_pos_ = 0;
    in_end_ = static_cast<std::size_t>(got);
    return true;
  }
}

std::string StdConsole::ReadAnswer(std::size_t max) {
  Flush();
  std::string line;
  bool any = false;
  for (;;) {
    if (in_pos_ == in_end_ && !FillInput()) break;
    any = true;
    char c = in_[in_pos_++];
    if (c == '\n') return CutAnswer(line, max);
    if (line.size() < max && !IsDroppedControl(c)) line.push_back(c);
  }
  if (!any) throw RuntimeError(RuntimeError::kConsoleEnd, kConsolePlace);
  return CutAnswer(line, max);
}

std::string MemoryConsole::ReadAnswer(std::size_t max) {
  if (pos_ >= input_.size()) throw RuntimeError(RuntimeError::kConsoleEnd, kConsolePlace);
  std::size_t end = input_.find('\n', pos_);
  std::string_view line;
  if (end == std::string::npos) {
    line = std::string_view(input_).substr(pos_);
    pos_ = input_.size();
  } else {
    line = std::string_view(input_).substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  return CutAnswer(line, max);
}
