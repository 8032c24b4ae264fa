// Starting the external programs named in the settings. Each one is started
// directly and waited for; whether it could be started is not looked at. The
// editor and the viewer get their files through the user-file hand-over,
// which follows the console's character set.
#include "session/external_programs.h"

#include "platform/console.h"
#include "platform/process.h"
#include "platform/runtime_error.h"
#include "platform/user_file.h"
#include "session/console_run.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

// What was written so far must be on the screen before the program takes it.
// The settings' texts are split at blanks; a file name stays one argument.
ProgramEnd RunProgramFile(Console& console, ProgramRunner& programs, std::string_view program,
                          std::string_view command_line, std::string_view file = {}) {
  console.Flush();
  return programs.Run(std::string(program), command_line, file);
}

void RunBetweenClears(Screen& screen, ProgramRunner& programs, std::string_view program,
                      std::string_view command_line) {
  ClearScreen(screen);
  RunProgramFile(screen.console, programs, program, command_line);
  ClearScreen(screen);
}

// Starts `program` on the file the hand-over names.
StartUserProgram Starter(Console& console, ProgramRunner& programs, std::string program) {
  return [&console, &programs, program = std::move(program)](const std::string& file) {
    return RunProgramFile(console, programs, program, {}, file);
  };
}

// Why the UpText is not handed to the editor.
std::string WhyNotEditable(FileNotRead::Reason reason) {
  return reason == FileNotRead::kTooLarge ? " は大きすぎるので、編集できません。"
                                          : " は普通のファイルではないので、編集できません。";
}

// The copies for the user's programs go where the work files are.
std::string CopyDirectory(const FileNames& files) {
  const std::string& work_file = files.Temp001.str();
  std::size_t slash = work_file.rfind('/');
  return slash == std::string::npos ? std::string() : work_file.substr(0, slash + 1);
}

}  // namespace

void EditUpText(ConsoleRun& run, const RunSetup& setup) {
  Console& console = run.console;
  ClearScreen(run.screen);
  const std::string& uptext = setup.files.UpTextPath.str();
  KeptFileEdit edit = EditKeptFile(console.charset(), uptext, CopyDirectory(setup.files),
                                   Starter(console, run.programs, setup.settings.Editor.str()));
  ClearScreen(run.screen);
  switch (edit.outcome) {
    case KeptFileEdit::kUnchanged:
    case KeptFileEdit::kReplaced:
      return;
    case KeptFileEdit::kNotEditable:
      console.WriteLine("レスファイル " + edit.not_read.file + WhyNotEditable(edit.not_read.reason));
      break;
    case KeptFileEdit::kNotTakenBack:
      ReportFileNotRead(console, run.work_dir, edit.not_read);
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
  edit.ThrowIfFailed();
  WaitForEnter(console, kPressEnter);
}

void ReportFileNotRead(Console& console, WorkDirectory& work_dir, const FileNotRead& not_read) {
  if (not_read.reason == FileNotRead::kNone) return;
  // The file named stays where it is, also in a private work folder.
  work_dir.KeepFolder();
  switch (not_read.reason) {
    case FileNotRead::kNone:
      return;
    case FileNotRead::kNotRegular:
      console.WriteLine("エディタが残した " + not_read.file +
                                " は普通のファイルではないので、読み込みませんでした。");
      return;
    case FileNotRead::kTooLarge:
      console.WriteLine("エディタが残した " + not_read.file +
                                " は 64MB より大きいので、読み込みませんでした。");
      return;
    case FileNotRead::kUnreadable:
      console.WriteLine("エディタが残した " + not_read.file + " を読み込めませんでした。");
      return;
  }
}

void ViewArticle(Screen& screen, ProgramRunner& programs, const RunSetup& setup) {
  if (setup.settings.Viewer.empty()) return;
  ClearScreen(screen);
  ViewFile(screen.console.charset(), setup.files.Temp002.str(), CopyDirectory(setup.files),
           Starter(screen.console, programs, setup.settings.Viewer.str()));
  ClearScreen(screen);
}

void RunBoss(Screen& screen, ProgramRunner& programs, const Settings& settings) {
  if (settings.Boss.empty()) return;
  RunBetweenClears(screen, programs, settings.Boss, settings.BossOptions);
}

void StartBgLoader(Console& console, ProgramRunner& programs, const Settings& settings) {
  if (settings.BgLoader.empty() || settings.BgName.empty()) return;
  RunProgramFile(console, programs, settings.BgLoader,
                 settings.BgOptions.str() + " " + settings.BgName.str());
}

PostEdit EditFile(Screen& screen, ProgramRunner& programs, const RunSetup& setup,
                  const std::string& file) {
  ClearScreen(screen);
  PostEdit edit = EditPostFile(screen.console.charset(), file, CopyDirectory(setup.files),
                               Starter(screen.console, programs, setup.settings.Editor.str()));
  ClearScreen(screen);
  return edit;
}
