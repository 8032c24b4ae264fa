// Placeholder: replaced by the real implementation.
#include "reader/thread_list.h"

std::int16_t ListArticles(Session&, std::int16_t cur) { return cur; }
std::string ShownTitle(std::string_view title) { return std::string(title); }
