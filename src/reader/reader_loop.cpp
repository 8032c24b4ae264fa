// Placeholder: replaced by the real implementation.
#include "reader/reader_loop.h"

void ReadArticles(Session&, ReaderState&) {}
