// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseMailLog(LineReader&, std::string_view, ArticleIndex&) {}
