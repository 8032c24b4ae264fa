// Placeholder: replaced by the real implementation.
#include "parsers/count_log_posts.h"

void CountLogPosts(LineReader&, ShortText<4>&, Console&) {}
