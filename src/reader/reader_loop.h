// The reader loop: the unread articles shown one by one, with their commands.
#pragma once

#include "reader/reader_state.h"

struct HostRun;
struct ConsoleRun;
struct RunSetup;

// Walks the host run's unread articles from state.CurrentArticle on.
void ReadArticles(ConsoleRun& run, const RunSetup& setup, HostRun& host, ReaderState& state);
