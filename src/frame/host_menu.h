// The host menu and the host run: the user names the host kind, and the log
// is cut into the index by that host's parser and finished.
#pragma once

#include <span>
#include <string_view>

#include "parsers/host_code.h"
#include "parsers/parsers.h"

struct Session;

struct HostKind {
  char letter;    // the menu letter (either case chooses it)
  HostCode code;  // HostType set by the menu
  LogParser parse;
};

// Every host kind of the menu, in the menu's order.
std::span<const HostKind> HostKinds();
// The host kind chosen by `letter` (either case), or nullptr.
const HostKind* FindHostKind(char letter);

// Runs the host menu until "q" or "Q".
void RunHostMenu(Session& session);
// One host run: reset, pre-pass, parser, finishing, main screen.
void RunHost(Session& session, const HostKind& kind);
// The parse half of a host run, without the main screen (for tests and tools).
void BuildIndex(Session& session, const HostKind& kind);
