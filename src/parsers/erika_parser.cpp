// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseErikaLog(LineReader&, std::string_view, ArticleIndex&) {}
