// The mbox form of the export (mboxrd): per article a "From " line, the
// headers, an empty line, the body with LF line ends, and an empty line that
// ends the message.
#pragma once

#include <string>
#include <string_view>

#include "export/export_writer.h"

class MboxWriter : public ExportWriter {
 public:
  MboxWriter(const ExportLog& log, ExportOutput& out);

  void BeginArticle(const ExportArticle& article) override;
  void TextLine(std::string_view utf8) override;
  void EndArticle() override;
  void Finish() override;

 private:
  const ExportLog& log_;
  PendingOutput pending_;
};

// The "From " line and the headers of one article, each line with its line
// feed, and the empty line after them.
std::string MboxHeaders(const ExportLog& log, const ExportArticle& article);
