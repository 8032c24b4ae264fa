// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseKtLog(LineReader&, std::string_view, ArticleIndex&) {}
