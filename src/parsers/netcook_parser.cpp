// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseNetCookLog(LineReader&, std::string_view, ArticleIndex&) {}
