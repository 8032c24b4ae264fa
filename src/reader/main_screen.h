// The main screen of a host run: read, thread list, new post, read pointer.
#pragma once

struct Session;

// The main screen of a host run; returns on "q" or "Q".
void MainScreen(Session& session);
