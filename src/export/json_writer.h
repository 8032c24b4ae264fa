// The JSON form of the export: one document with the host kind, the site,
// the log's name, its boards and its articles in table order, indented by
// two blanks a level, with a line feed at its end. It is written as it goes,
// article by article, in the layout of nlohmann-json's dump(2) of the whole
// document.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_writer.h"

// What the document says before its articles.
struct JsonDocumentHead {
  std::string host;                // the final code ("KTC"), UTF-8
  std::string site;                // UTF-8
  std::optional<std::string> log;  // the log's name as given, when there is one log
  std::vector<LogBoard> boards;    // the boards to list, in the order given
};

class JsonWriter : public ExportWriter {
 public:
  // Writes the document's start.
  JsonWriter(const JsonDocumentHead& head, ExportOutput& out);

  void BeginArticle(const LogArticle& article, std::span<const std::string> references) override;
  void TextLine(std::string_view cp932) override;
  void EndArticle() override;
  void Finish() override;

 private:
  PendingOutput pending_;
  Utf8Texts utf8_;
  bool any_article_ = false;
  bool any_line_ = false;
};

// Appends the UTF-8 text as a JSON string, quotes and all: a quote, a
// backslash and the control bytes escaped (\b \t \n \f \r, the others as
// \u00xx), every other byte as it stands.
void AppendJsonString(std::string& out, std::string_view utf8);
