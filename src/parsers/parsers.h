// The log parsers, one per host kind. Each reads the log from its first line
// and fills the index (reset beforehand); it prints nothing.
#pragma once

#include "parsers/host_code.h"

class ArticleIndex;
class LineReader;

// host_type is the final HostType of the run ("KT" or "KTC", "mmKS", ...).
using LogParser = void (*)(LineReader& log, HostCode host_type, ArticleIndex& index);

void ParseKtLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseBaseNoteLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseIrisLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseHimeLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseMmLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseBigModelLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseErikaLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseNetCookLog(LineReader& log, HostCode host_type, ArticleIndex& index);
void ParseMailLog(LineReader& log, HostCode host_type, ArticleIndex& index);
