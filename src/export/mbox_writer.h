// The mbox form of the export (mboxrd): per article a "From " line, the
// headers, an empty line, the body with LF line ends, and an empty line that
// ends the message.
#pragma once

#include <string>

#include "export/export_article.h"

// One article as a whole message of the mbox.
std::string MboxMessage(const ExportLog& log, const ExportArticle& article);
