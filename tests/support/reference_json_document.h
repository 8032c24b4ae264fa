// The JSON export as it was first written, kept in the tests as the
// reference of the writer that replaced it: the whole document built with
// nlohmann-json and dumped at once.
#pragma once

#include <string>
#include <vector>

#include "export/export_article.h"

struct ReferenceArticle {
  ExportArticle article;
  std::vector<std::string> text;  // UTF-8
};

// The document, indented, with a line feed at its end.
std::string ReferenceJsonDocument(const ExportLog& log, const std::vector<ExportBoard>& boards,
                                  const std::vector<ReferenceArticle>& articles);
