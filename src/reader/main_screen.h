// The main screen of a host run: read, thread list, new post, read pointer.
#pragma once

struct HostRun;
struct ConsoleRun;
struct RunSetup;

// The main screen of a host run; returns on "q" or "Q".
void MainScreen(ConsoleRun& run, const RunSetup& setup, HostRun& host);
