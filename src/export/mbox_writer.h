// The mbox form of the export (mboxrd): per article a "From " line, the
// headers, an empty line, the body with LF line ends, and an empty line that
// ends the message.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "export/export_writer.h"

class MboxWriter : public ExportWriter {
 public:
  explicit MboxWriter(ExportOutput& out);

  void BeginArticle(const LogArticle& article, std::span<const std::string> references) override;
  void TextLine(std::string_view cp932) override;
  void EndArticle() override;
  void Finish() override;

 private:
  PendingOutput pending_;
  Utf8Texts utf8_;
};

// The "From " line and the headers of one article, each line with its line
// feed, and the empty line after them.
std::string MboxHeaders(const LogArticle& article, std::span<const std::string> references,
                        Utf8Texts& utf8);
