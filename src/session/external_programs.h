// Starting the editor, the viewer, the boss-key program and the background
// loader named in the settings.
#pragma once

#include <string>

struct Session;

void EditUpText(Session& session);
void ViewArticle(Session& session);
void RunBoss(Session& session);
void StartBgLoader(Session& session);
// Starts the editor on `file` between two screen clearings (the post file).
void EditFile(Session& session, const std::string& file);
