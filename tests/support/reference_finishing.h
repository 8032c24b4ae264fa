// Index finishing as its first passes did it (quadratic, entries swapped in
// place): the reference that FinishIndex and MarkUnread are compared with on
// the sample logs and on random tables.
#pragma once

#include "index/finishing.h"

class ArticleIndex;

FinishCounts ReferenceFinishIndex(ArticleIndex& index);
void ReferenceMarkUnread(ArticleIndex& index);
