#pragma once

#include "reader/reader_state.h"

struct Session;

// Walks the unread articles from state.CurrentArticle on.
void ReadArticles(Session& session, ReaderState& state);
