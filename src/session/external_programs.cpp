// Starting the external programs named in the settings. Each one is started
// directly and waited for; whether it could be started is not looked at.
#include "session/external_programs.h"

#include "platform/console.h"
#include "platform/process.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

// What was written so far must be on the screen before the program takes it.
// The settings' texts are split at blanks; a file name stays one argument.
void RunProgramFile(Session& session, std::string_view program, std::string_view command_line,
                    std::string_view file = {}) {
  session.console.Flush();
  session.programs.Run(std::string(program), command_line, file);
}

void RunBetweenClears(Session& session, std::string_view program, std::string_view command_line,
                      std::string_view file = {}) {
  ClearScreen(session);
  RunProgramFile(session, program, command_line, file);
  ClearScreen(session);
}

}  // namespace

void EditUpText(Session& session) {
  RunBetweenClears(session, session.settings.Editor, {}, session.files.UpTextPath);
}

void ViewArticle(Session& session) {
  if (session.settings.Viewer.empty()) return;
  RunBetweenClears(session, session.settings.Viewer, {}, session.files.Temp002);
}

void RunBoss(Session& session) {
  if (session.settings.Boss.empty()) return;
  RunBetweenClears(session, session.settings.Boss, session.settings.BossOptions);
}

void StartBgLoader(Session& session) {
  const Settings& s = session.settings;
  if (s.BgLoader.empty() || s.BgName.empty()) return;
  RunProgramFile(session, s.BgLoader, s.BgOptions.str() + " " + s.BgName.str());
}

void EditFile(Session& session, const std::string& file) {
  RunBetweenClears(session, session.settings.Editor, {}, file);
}
