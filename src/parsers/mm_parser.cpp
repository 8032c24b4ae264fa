// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseMmLog(LineReader&, std::string_view, ArticleIndex&) {}
