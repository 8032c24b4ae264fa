// The UpText must be a file of its own: posts appended into the log, or into
// a work file that is emptied after every post, would be lost; and it must
// be a regular file, since nothing else can keep them.
#pragma once

class Console;
struct RunSetup;

// Checks the settled names. False (after a message that names the UpText,
// and the other file for a clash) when the UpText is the log, a work file or
// test.tmp, followed through its links to their end even where that end does
// not exist yet, or when it is there and is no regular file (a FIFO, a
// device, a folder, a loop of links). The program then ends with exit code 1
// before the host menu, having touched none of them.
bool UpTextStandsApart(Console& console, const RunSetup& setup);
