// Starting the editor, the viewer, the boss-key program and the background
// loader named in the settings.
#pragma once

#include <string>

#include "platform/user_file.h"

class Console;
class ProgramRunner;
class WorkDirectory;
struct ConsoleRun;
struct Screen;
struct Settings;
struct RunSetup;

// "#": the editor on a copy of the UpText, which is replaced when the user
// changed it (platform/user_file.h). What kept the UpText as it was is said
// on the screen; a replacement that failed ends the run with its run-time
// error, once the screen has named the file that holds the edit.
void EditUpText(ConsoleRun& run, const RunSetup& setup);
// The viewer on the article work file, when a viewer is set.
void ViewArticle(Screen& screen, ProgramRunner& programs, const RunSetup& setup);
// The boss-key program with its options, when one is set.
void RunBoss(Screen& screen, ProgramRunner& programs, const Settings& settings);
// The background loader with its options and name, when both are set.
void StartBgLoader(Console& console, ProgramRunner& programs, const Settings& settings);
// Starts the editor on `file` between two screen clearings (the post file)
// and gives back the post as the editor left it.
PostEdit EditFile(Screen& screen, ProgramRunner& programs, const RunSetup& setup,
                  const std::string& file);
// Says on the screen that what the editor left could not be read, and where
// it is kept; the work folder then stays at the end.
void ReportFileNotRead(Console& console, WorkDirectory& work_dir, const FileNotRead& not_read);
