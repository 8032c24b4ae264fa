// Placeholder: replaced by the real implementation.
#include "index/finishing.h"

void FinishIndex(ArticleIndex&, Console&) {}
void MarkUnread(ArticleIndex&) {}
