// The host menu and the host run: the user names the host kind, and the log
// is cut into the index by that host's parser and finished.
#pragma once

#include "parsers/host_kinds.h"

struct Session;

// Runs the host menu until "q" or "Q". Its letters are those of the host
// kinds (parsers/host_kinds.h).
void RunHostMenu(Session& session);
// One host run: reset, post count and parser, finishing, main screen.
void RunHost(Session& session, const HostKind& kind);
// The index half of a host run with its screen lines, without the main
// screen (for tests and tools).
void BuildIndex(Session& session, const HostKind& kind);
