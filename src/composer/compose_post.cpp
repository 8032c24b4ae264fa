// Placeholder: replaced by the real implementation.
#include "composer/compose_post.h"

bool ComposePost(Session&, std::int16_t, std::int16_t, std::int32_t, bool, std::string_view) { return false; }
std::string ExpandHeader(std::string_view, const ArticleEntry&, std::string_view, std::int32_t) { return {}; }
