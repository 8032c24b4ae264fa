// The host menu and the host run: the user names the host kind, and the log
// is cut into the index by that host's parser and finished.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"
#include "parsers/host_log.h"

class ArticleIndex;
struct Session;

struct HostKind {
  char letter;         // the menu letter (either case chooses it)
  HostCode code;       // HostType set by the menu
  HostLogReader read;  // the family's post count and parser, fed by one read
};

// Every host kind of the menu, in the menu's order.
std::span<const HostKind> HostKinds();
// The host kind chosen by `letter` (either case), or nullptr.
const HostKind* FindHostKind(char letter);

// Runs the host menu until "q" or "Q".
void RunHostMenu(Session& session);
// The data half of a host run of this kind, without a console (see
// parsers/host_log.h).
HostRunResult ReadHostRun(const std::string& log_path, const HostKind& kind, HostCode& host_type,
                          ArticleIndex& index);
// One host run: reset, post count and parser, finishing, main screen.
void RunHost(Session& session, const HostKind& kind);
// The index half of a host run with its screen lines, without the main
// screen (for tests and tools).
void BuildIndex(Session& session, const HostKind& kind);
