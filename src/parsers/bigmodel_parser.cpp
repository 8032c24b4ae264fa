// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseBigModelLog(LineReader&, std::string_view, ArticleIndex&) {}
