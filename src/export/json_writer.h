// The JSON form of the export: one document with the host kind, the log's
// name, its boards and its articles in table order, indented by two blanks
// a level, with a line feed at its end. It is written as it goes, article by
// article, in the layout of nlohmann-json's dump(2) of the whole document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_writer.h"

class JsonWriter : public ExportWriter {
 public:
  // Writes the document's start: the host kind, the log's name and `boards`
  // (the boards to list, in the order given).
  JsonWriter(const ExportLog& log, const std::vector<ExportBoard>& boards, ExportOutput& out);

  void BeginArticle(const ExportArticle& article) override;
  void TextLine(std::string_view utf8) override;
  void EndArticle() override;
  void Finish() override;

 private:
  PendingOutput pending_;
  bool any_article_ = false;
  bool any_line_ = false;
};

// Appends the UTF-8 text as a JSON string, quotes and all: a quote, a
// backslash and the control bytes escaped (\b \t \n \f \r, the others as
// \u00xx), every other byte as it stands.
void AppendJsonString(std::string& out, std::string_view utf8);
