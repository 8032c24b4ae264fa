// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseHimeLog(LineReader&, std::string_view, ArticleIndex&) {}
