// The article display: copies one article from the log into temp.002 as it
// stands and into temp.000 quoted with ">".
#pragma once

#include <string>
#include <string_view>

#include "reader/reader_state.h"

class LineReader;
struct Session;

// ">" followed by the line, cut to 255 bytes.
std::string QuoteLine(std::string_view line);

// True when `line` ends an article for `host_type` (the last line of the log
// is told apart by the caller).
bool EndsArticle(std::string_view host_type, std::string_view line);

// Reads `log` again from its first line and copies the article of entry
// state.CurrentArticle; clears state.SkipBackward.
void ExtractArticle(Session& session, LineReader& log, ReaderState& state);
