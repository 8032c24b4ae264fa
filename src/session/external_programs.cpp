// Starting the external programs named in the settings. Each one is started
// directly and waited for; whether it could be started is not looked at. The
// editor and the viewer get their files through the user-file hand-over,
// which follows the console's character set.
#include "session/external_programs.h"

#include "platform/console.h"
#include "platform/process.h"
#include "platform/runtime_error.h"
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

// Why the UpText is not handed to the editor.
std::string WhyNotEditable(FileNotRead::Reason reason) {
  return reason == FileNotRead::kTooLarge ? " は大きすぎるので、編集できません。"
                                          : " は普通のファイルではないので、編集できません。";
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
  const std::string& uptext = session.files.UpTextPath.str();
  KeptFileEdit edit = EditKeptFile(session.console.charset(), uptext, CopyDirectory(session),
                                   Starter(session, session.settings.Editor.str()));
  ClearScreen(session);
  Console& console = session.console;
  switch (edit.outcome) {
    case KeptFileEdit::kUnchanged:
    case KeptFileEdit::kReplaced:
      return;
    case KeptFileEdit::kNotEditable:
      console.WriteLine("レスファイル " + edit.not_read.file + WhyNotEditable(edit.not_read.reason));
      break;
    case KeptFileEdit::kNotTakenBack:
      ReportFileNotRead(session, edit.not_read);
      console.WriteLine("レスファイルは元のままです。");
      break;
    case KeptFileEdit::kKeptAside:
      console.WriteLine("編集中にレスファイルが書き換えられたので、置き換えませんでした。");
      console.WriteLine("編集した内容は " + edit.aside + " にあります。");
      break;
    case KeptFileEdit::kFailed:
      console.WriteLine("レスファイルを置き換えられなかったので、元のままにしました。");
      console.WriteLine("編集した内容は " + edit.aside + " にあります。");
      break;
  }
  // A failure that kept the edit only in the editor's copy ends the run,
  // like a failed append.
  if (edit.error != 0) throw RuntimeError(edit.error, edit.place);
  WaitForEnter(session, kPressEnter);
}

void ReportFileNotRead(Session& session, const FileNotRead& not_read) {
  if (not_read.reason == FileNotRead::kNone) return;
  // The file named stays where it is, also in a private work folder.
  session.work_dir.KeepFolder();
  switch (not_read.reason) {
    case FileNotRead::kNone:
      return;
    case FileNotRead::kNotRegular:
      session.console.WriteLine("エディタが残した " + not_read.file +
                                " は普通のファイルではないので、読み込みませんでした。");
      return;
    case FileNotRead::kTooLarge:
      session.console.WriteLine("エディタが残した " + not_read.file +
                                " は 64MB より大きいので、読み込みませんでした。");
      return;
    case FileNotRead::kUnreadable:
      session.console.WriteLine("エディタが残した " + not_read.file + " を読み込めませんでした。");
      return;
  }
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

PostEdit EditFile(Session& session, const std::string& file) {
  ClearScreen(session);
  PostEdit edit = EditPostFile(session.console.charset(), file, CopyDirectory(session),
                               Starter(session, session.settings.Editor.str()));
  ClearScreen(session);
  return edit;
}
