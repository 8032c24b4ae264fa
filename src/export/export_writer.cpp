/*
 * Holds what the export forms share: output gathered into large pieces, line conversion through a
 * reused buffer, the choice of references, and the Begin, lines, End sequence for an article held
 * whole.
 */
#include "export/export_writer.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/line_reader.h"

PendingOutput::PendingOutput(ExportOutput& out) : out_(out) { text_.reserve(kPiece + 64 * 1024); }

void PendingOutput::Write() {
  out_.Write(text_);
  text_.clear();
}

Utf8Texts::Utf8Texts()
    : room_(Cp932Utf8Table::Room(LineReader::kLineMax)),
      line_(std::make_unique_for_overwrite<char[]>(room_)) {}

std::string_view Utf8Texts::Line(std::string_view cp932) {
  const std::size_t room = Cp932Utf8Table::Room(cp932.size());
  // The buffer only grows, and a longer line replaces it, which ends views handed out earlier.
  if (room > room_) {
    line_ = std::make_unique_for_overwrite<char[]>(room);
    room_ = room;
  }
  char* const out = line_.get();
  return std::string_view(out, static_cast<std::size_t>(table_.Convert(cp932, out) - out));
}

std::vector<std::string_view> KeptReferences(std::span<const std::string> references) {
  std::vector<std::string_view> kept;
  if (references.empty()) return kept;
  // The root is left out of the tail: one reference gives a tail of 0, so it is not named twice.
  // The views point into the caller's strings.
  const std::size_t tail = std::min(references.size() - 1, kReferencesKept);
  kept.push_back(references.front());
  for (std::size_t i = references.size() - tail; i < references.size(); ++i) kept.push_back(references[i]);
  return kept;
}

void ExportWriter::TextLines(std::string_view text) {
  while (!text.empty()) TextLine(bytes::TakeLine(text));
}

void ExportWriter::Write(const LogArticle& article, std::span<const std::string> references) {
  BeginArticle(article, references);
  TextLines(article.text);
  EndArticle();
}
