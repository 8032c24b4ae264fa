// The log parsers, one per host kind. Each reads the log from its first line
// and fills the index (reset beforehand); it prints nothing.
#pragma once

#include <string_view>

class ArticleIndex;
class LineReader;

// host_type is the final HostType of the run ("KT" or "KTC", "mmKS", ...).
using LogParser = void (*)(LineReader& log, std::string_view host_type, ArticleIndex& index);

void ParseKtLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseBaseNoteLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseIrisLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseHimeLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseMmLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseBigModelLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseErikaLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseNetCookLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
void ParseMailLog(LineReader& log, std::string_view host_type, ArticleIndex& index);
