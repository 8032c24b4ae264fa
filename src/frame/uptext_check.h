// The UpText must be a file of its own: posts appended into the log, or into
// a work file that is emptied after every post, would be lost.
#pragma once

struct Session;

// Checks the settled names. False (after a message that names both files)
// when the UpText is the log, a work file or test.tmp; the program then ends
// with exit code 1 before the host menu, having touched none of them.
bool UpTextStandsApart(Session& session);
