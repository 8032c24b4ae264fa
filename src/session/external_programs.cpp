// Starting the external programs named in the settings. Each one is started
// directly and waited for; whether it could be started is not looked at. The
// editor and the viewer get their files through the user-file hand-over,
// which follows the console's character set.
#include "session/external_programs.h"

#include "platform/console.h"
#include "platform/process.h"
#include "platform/user_file.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

// What was written so far must be on the screen before the program takes it.
// The settings' texts are split at blanks; a file name stays one argument.
ProgramEnd RunProgramFile(Session& session, std::string_view program,
                          std::string_view command_line, std::string_view file = {}) {
  session.console.Flush();
  return session.programs.Run(std::string(program), command_line, file);
}

void RunBetweenClears(Session& session, std::string_view program, std::string_view command_line) {
  ClearScreen(session);
  RunProgramFile(session, program, command_line);
  ClearScreen(session);
}

// Starts `program` on the file the hand-over names.
StartUserProgram Starter(Session& session, std::string program) {
  return [&session, program = std::move(program)](const std::string& file) {
    return RunProgramFile(session, program, {}, file);
  };
}

// The copies for the user's programs go where the work files are.
std::string CopyDirectory(const Session& session) {
  const std::string& work_file = session.files.Temp001.str();
  std::size_t slash = work_file.rfind('/');
  return slash == std::string::npos ? std::string() : work_file.substr(0, slash + 1);
}

}  // namespace

void EditUpText(Session& session) {
  ClearScreen(session);
  KeptFileEdit edit =
      EditKeptFile(session.console.charset(), session.files.UpTextPath.str(),
                   CopyDirectory(session), Starter(session, session.settings.Editor.str()));
  ClearScreen(session);
  if (edit.outcome != KeptFileEdit::kKeptAside) return;
  session.console.WriteLine("編集中にレスファイルが書き換えられたので、置き換えませんでした。");
  session.console.WriteLine("編集した内容は " + edit.aside + " にあります。");
  WaitForEnter(session, kPressEnter);
}

void ViewArticle(Session& session) {
  if (session.settings.Viewer.empty()) return;
  ClearScreen(session);
  ViewFile(session.console.charset(), session.files.Temp002.str(), CopyDirectory(session),
           Starter(session, session.settings.Viewer.str()));
  ClearScreen(session);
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
  ClearScreen(session);
  EditPostFile(session.console.charset(), file, CopyDirectory(session),
               Starter(session, session.settings.Editor.str()));
  ClearScreen(session);
}
