// Placeholder: replaced by the real implementation.
#include "reader/cut_article.h"

void CutArticle(Session&) {}
