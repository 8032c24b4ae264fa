// One form of the export, written as it goes: the records are handed over
// one by one (export/log_articles.h: the fields and the text in CP932), each
// with the Message-IDs of its thread from its root down to its parent and
// then its text line by line, and what a writer makes of them goes out in
// UTF-8 through one large buffer, so that nothing grows with the log or with
// an article. The same writers serve orben's export of one log and the
// archive's export of what it holds.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_output.h"
#include "export/log_articles.h"
#include "platform/cp932_utf8_table.h"

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // The next article's fields (its text in the record is not looked at).
  // `references` are the Message-IDs of its thread from its root down to its
  // parent (empty for a root), as the caller knows them; of more than
  // kReferencesKept + 1 the root and the nearest ones are named.
  virtual void BeginArticle(const LogArticle& article, std::span<const std::string> references) = 0;
  // The next line of the article's text, in CP932 without its line end.
  virtual void TextLine(std::string_view cp932) = 0;
  // The article's text is over.
  virtual void EndArticle() = 0;
  // Every article was handed over: the rest goes to the output (which the
  // caller flushes).
  virtual void Finish() = 0;

  // An article whose whole text is in the record (CR LF ended lines).
  void Write(const LogArticle& article, std::span<const std::string> references);
  // The lines of a record's text (or of its first lines), one by one.
  void TextLines(std::string_view text);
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

// CP932 fields and text lines in UTF-8, through one table and one line's
// room. Bytes that are not CP932 (half a character, line noise) become
// U+FFFD.
class Utf8Texts {
 public:
  Utf8Texts();
  std::string Field(std::string_view cp932) { return table_.Utf8(cp932); }
  // One line in UTF-8, valid until the next.
  std::string_view Line(std::string_view cp932);

 private:
  Cp932Utf8Table table_;
  std::size_t room_ = 0;
  std::unique_ptr<char[]> line_;
};

// The references a writer names: all of them, or the root and the
// kReferencesKept nearest to the article.
std::vector<std::string_view> KeptReferences(std::span<const std::string> references);
