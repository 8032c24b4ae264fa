// One form of the export, written as it goes: the articles are handed over
// one by one, each as its fields and then its text line by line, and what a
// writer makes of them goes out through one large buffer, so that nothing
// grows with the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "export/export_article.h"
#include "export/export_output.h"

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // The next article (its fields); its text follows.
  virtual void BeginArticle(const ExportArticle& article) = 0;
  // The next line of the article's text, in UTF-8.
  virtual void TextLine(std::string_view utf8) = 0;
  // The article's text is over.
  virtual void EndArticle() = 0;
  // Every article was handed over: the rest goes to the output (which the
  // caller flushes).
  virtual void Finish() = 0;
};

// What a writer has made and not yet written: bytes are added to it, and it
// goes out to the ExportOutput once it holds a large piece.
class PendingOutput {
 public:
  explicit PendingOutput(ExportOutput& out);

  std::string& text() { return text_; }
  // Writes what it holds when that is a large piece.
  void Settle() {
    if (text_.size() >= kPiece) Write();
  }
  // Writes what it holds.
  void Write();

 private:
  static constexpr std::size_t kPiece = 256 * 1024;

  ExportOutput& out_;
  std::string text_;
};
