// The environment check after the settings file, and the settings screen.
#pragma once

struct Session;

void CheckEnvironment(Session& session);
void ShowEnvironment(Session& session);
