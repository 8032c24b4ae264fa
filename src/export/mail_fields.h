// The Internet mail family's own header fields, read from the header lines
// that stand in an article's text (the article begins at its "Date:" line
// and its header runs to the first empty line): the Message-Id, To, Cc,
// In-Reply-To and References the export keeps, and the X-UIDL that names a
// mail without a Message-Id.
#pragma once

#include <string>
#include <string_view>

#include "export/log_articles.h"
#include "parsers/host_code.h"

// The host kinds whose articles carry mail headers of their own.
inline constexpr HostSet kOwnMailHeaders = {HostCode::MAIL};

// The fields of the header lines of `text` (CP932 lines ended by CR LF):
// names in any case, folded lines joined by one blank. A Message-Id that is
// not one id in angle brackets ("<local@domain>", printable ASCII without
// blanks) is left out. `uidl` gets the X-UIDL.
MailFields ReadMailFields(std::string_view text, std::string& uidl);
