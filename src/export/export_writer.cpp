#include "export/export_writer.h"

PendingOutput::PendingOutput(ExportOutput& out) : out_(out) { text_.reserve(kPiece + 64 * 1024); }

void PendingOutput::Write() {
  out_.Write(text_);
  text_.clear();
}
