// Placeholder: replaced by the real implementation.
#include "parsers/parsers.h"

void ParseBaseNoteLog(LineReader&, std::string_view, ArticleIndex&) {}
