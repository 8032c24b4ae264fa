// Starting the editor, the viewer, the boss-key program and the background
// loader named in the settings.
#pragma once

#include <string>

#include "platform/user_file.h"

struct Session;

// "#": the editor on a copy of the UpText, which is replaced when the user
// changed it (platform/user_file.h). What kept the UpText as it was is said
// on the screen; a replacement that failed ends the run with its run-time
// error, once the screen has named the file that holds the edit.
void EditUpText(Session& session);
void ViewArticle(Session& session);
void RunBoss(Session& session);
void StartBgLoader(Session& session);
// Starts the editor on `file` between two screen clearings (the post file)
// and gives back the post as the editor left it.
PostEdit EditFile(Session& session, const std::string& file);
// Says on the screen that what the editor left could not be read, and where
// it is kept; the work folder then stays at the end.
void ReportFileNotRead(Session& session, const FileNotRead& not_read);
