/*
 * Writes text to an ExportOutput in the console's character set. Say and Show each build their
 * converter the first time the console needs it and keep it for later calls, while Raw bypasses
 * conversion. SayProblem puts a message together from these and flushes it.
 */
#include "archive/printer.h"

#include <cstring>

#include "export/export_output.h"
#include "platform/cp932_utf8_table.h"
#include "platform/runtime_error.h"
#include "platform/utf8_console.h"

namespace {

// Judging single bytes is enough for UTF-8, as the bytes of a multi-byte character are all 0x80 or
// above.
bool IsShownControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
}

}  // namespace

void SayProblem(Printer& err, std::string_view name, std::string_view why) {
  err.Say("orben-archive: ");
  err.Show(name);
  err.Say(why);
  err.Say("\n");
  err.Flush();
}

void SayRuntimeError(Printer& err, const RuntimeError& error) {
  SayProblem(err, error.place(), ": " + std::string(std::strerror(error.code())));
}

std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return line;
}

std::string VisibleText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (!IsShownControl(c)) {
      out += c;
    } else {
      out += '^';
      // Adding 0x40 turns 0x1B into '[' and 0 into '@'; 0x7F would leave ASCII that way, so it
      // gets '?'.
      out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
    }
  }
  return out;
}

Printer::Printer(ExportOutput& out, Charset charset) : out_(out), charset_(charset) {}

// Defined here because the unique_ptr members need their converter types complete, and the header
// only declares them.
Printer::~Printer() = default;

void Printer::Say(std::string_view cp932) {
  if (charset_ == Charset::kBytes) {
    out_.Write(cp932);
    return;
  }
  if (!to_utf8_) to_utf8_ = std::make_unique<Cp932Utf8Table>();
  out_.Write(to_utf8_->Utf8(cp932));
}

void Printer::Show(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) plain = plain && !IsShownControl(c);
  if (plain) {
    Put(utf8);
  } else {
    visible_ = VisibleText(utf8);
    Put(visible_);
  }
}

void Printer::Raw(std::string_view bytes) { out_.Write(bytes); }

void Printer::Flush() { out_.Flush(); }

void Printer::Put(std::string_view utf8) {
  if (charset_ == Charset::kUtf8) {
    out_.Write(utf8);
    return;
  }
  if (!to_cp932_) to_cp932_ = std::make_unique<IconvConverter>("CP932", "UTF-8");
  out_.Write(Utf8ToCp932(*to_cp932_, utf8));
}
