// The last step of every post: joined, edited, shown, confirmed, appended.
#pragma once

struct Session;

// Joins temp.hda, temp.000 and temp.fta into temp.001, lets the user edit it,
// asks, appends it to the UpText and empties the WorkFiles.
void EditConfirmAppend(Session& session);
