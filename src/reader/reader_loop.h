// The reader loop: the unread articles shown one by one, with their commands.
#pragma once

#include "reader/reader_state.h"

struct Session;

// Walks the unread articles from state.CurrentArticle on.
void ReadArticles(Session& session, ReaderState& state);
