// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseIrisLog(LineReader&, std::string_view, ArticleIndex&) {}
