// The last step of every post: joined, edited, shown, confirmed, appended.
#pragma once

struct ConsoleRun;
struct RunSetup;

// Joins temp.hda, temp.000 and temp.fta into temp.001, lets the user edit it,
// asks, appends it to the UpText (counting it in the run's PostCount) and
// empties the WorkFiles.
void EditConfirmAppend(ConsoleRun& run, const RunSetup& setup);
