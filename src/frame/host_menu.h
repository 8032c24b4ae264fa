// The host menu and the host run: the user names the host kind, and the log
// is cut into the index by that host's parser and finished.
#pragma once

#include <memory>
#include <string>

#include "parsers/host_kinds.h"

class Console;
struct ConsoleRun;
struct RunSetup;

// Runs the host menu until "q" or "Q". Its letters are those of the host
// kinds (parsers/host_kinds.h).
void RunHostMenu(ConsoleRun& run, const RunSetup& setup);
// One host run: a new host run read from the log (post count and parser,
// finishing), then its main screen; the host run ends with it.
void RunHost(ConsoleRun& run, const RunSetup& setup, const HostKind& kind);
// The index half of a host run with its screen lines, without the main
// screen (for tests and tools): the host run it made.
std::unique_ptr<HostRun> BuildIndex(Console& console, const std::string& log_path,
                                    const HostKind& kind);
