// The JSON form of the export: one document with the host kind, the log's
// name, its boards and its articles in table order.
#pragma once

#include <string>
#include <vector>

#include "export/export_article.h"

// The document, indented, with a line feed at its end. `boards` are the
// boards to list, in the order given.
std::string JsonDocument(const ExportLog& log, const std::vector<ExportBoard>& boards,
                         const std::vector<ExportArticle>& articles);
