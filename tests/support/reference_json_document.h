// The JSON export as it was first written, kept in the tests as the
// reference of the writer that replaced it: the whole document built with
// nlohmann-json and dumped at once.
#pragma once

#include <string>
#include <vector>

#include "export/json_writer.h"

struct ReferenceArticle {
  LogArticle article;
  std::vector<std::string> references;
};

// The document, indented, with a line feed at its end.
std::string ReferenceJsonDocument(const JsonDocumentHead& head,
                                  const std::vector<ReferenceArticle>& articles);
