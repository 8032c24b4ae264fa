// The environment check after the settings file, and the settings screen.
#pragma once

struct ConsoleRun;
struct Screen;
struct RunSetup;

// Completes and repairs the settings of `setup` read from orben.cfg, claims
// the run's work folder and decodes the options number.
void CheckEnvironment(ConsoleRun& run, RunSetup& setup);
// The environment screen: the settings as the check left them.
void ShowEnvironment(Screen& screen, const RunSetup& setup);
