// What a run settles once at start-up: the Settings as orben.cfg gives them
// and the environment check completes them, the option flags decoded from
// the options number, and the file names settled from the log argument.
// Read-only (const) for everything after the start-up: the host menu, the
// host runs and the end of the run only read it.
#pragma once

#include "session/file_names.h"
#include "session/settings.h"

struct RunSetup {
  RunSetup() = default;
  // Some 78 KB of names: made once, handed on by reference, never copied.
  RunSetup(const RunSetup&) = delete;
  RunSetup& operator=(const RunSetup&) = delete;

  Settings settings;
  OptionFlags options;
  FileNames files;
};
