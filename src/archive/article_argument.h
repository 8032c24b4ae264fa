// The article a command line names: its id (as search prints it) or its
// Message-ID ("<1230.2@kt.bbs.invalid>").
#pragma once

#include <optional>
#include <string>

#include "archive/stored_article.h"

class ArchiveDb;
class Printer;

// True when `text` can name an article (the digits of an id, or "<...>").
bool NamesAnArticle(const std::string& text);
// The article named; nothing, after saying so on `err`, when the archive
// holds none of that name.
std::optional<StoredArticle> FindNamedArticle(ArchiveDb& db, Printer& err, const std::string& text);
