// Placeholder: replaced by the real implementation.
#include "reader/article_display.h"

std::string QuoteLine(std::string_view line) { return (">" + std::string(line)).substr(0, 255); }
bool EndsArticle(std::string_view, std::string_view) { return false; }
void ExtractArticle(Session&, LineReader&, ReaderState&) {}
