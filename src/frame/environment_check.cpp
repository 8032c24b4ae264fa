// The environment check completes and repairs the settings right after
// orben.cfg: it starts the background loader, turns program settings into
// full paths, reports each missing setting with what is done instead, fills
// in the fallbacks and decodes the options number. The environment screen
// ("!" in the host menu) shows the result.
#include "frame/environment_check.h"

#include <string>

#include "frame/settings_file.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "session/console_run.h"
#include "session/external_programs.h"
#include "session/file_names.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

// Looks a program setting up as it stands and along PATH. A found program
// becomes its full path; one that is found nowhere could never be started, so
// the setting is emptied (returns false) and the caller reports it as unset.
bool LookUpProgram(const Environment& env, PathText& program) {
  std::string found = FindOnPath(program.view(), env);
  program = found;
  return !found.empty();
}

void CheckBgLoader(ConsoleRun& run, Settings& s) {
  if (!s.BgLoader.empty() && !s.BgName.empty() && LookUpProgram(run.env, s.BgLoader)) {
    StartBgLoader(run.console, run.programs, s);
    return;
  }
  s.BgLoader.Clear();
  s.BgName.Clear();
  s.BgOptions.Clear();
}

// Without an EDIT setting the editor is the one the environment names, as
// for every Unix program: $VISUAL, else $EDITOR, each looked up like EDIT.
void CheckEditor(Console& console, const Environment& env, Settings& s) {
  if (!s.Editor.empty()) {
    if (LookUpProgram(env, s.Editor)) return;
  } else {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
      s.Editor = env.Get(variable);
      if (!s.Editor.empty() && LookUpProgram(env, s.Editor)) return;
    }
    s.Editor.Clear();
  }
  console.WriteLine("変数 EDIT が設定されていません。");
}

void CheckLogDir(Console& console, const Settings& s) {
  if (!s.LogDir.empty()) return;
  console.WriteLine("変数 LOG が設定されていません。");
  console.WriteLine("カレントディレクトリにログファイルを検索します。");
}

void CheckUptDir(Console& console, Settings& s) {
  if (!s.UptDir.empty()) return;
  console.WriteLine("変数 UPT が設定されていません。");
  console.WriteLine("ログディレクトリにアップテキストを作成します。");
  s.UptDir = s.LogDir;
}

void CheckUpExt(Console& console, Settings& s) {
  if (!s.UpExt.empty() && s.UpExt.size() <= 3 && s.UpExt[0] != '.') return;
  console.WriteLine("変数 UPEXT が設定されていないか設定が異常です。");
  console.WriteLine("デフォルト値 UPT に設定します。");
  s.UpExt = "UPT";
}

// Takes the TMP folder for this run, or a private folder under it when
// another run holds it, others can write it, or it holds what this run must
// not touch under one of its names (TmpDir then names that folder, so that
// neither the work files nor test.tmp meet another's). False when that fails.
bool ClaimTmpDir(WorkDirectory& work_dir, Settings& s) {
  bool claimed = work_dir.Claim(s.TmpDir, kTmpFileNames);
  s.TmpDir = work_dir.prefix();
  return claimed;
}

void CheckTmpDir(Console& console, WorkDirectory& work_dir, Settings& s) {
  if (s.TmpDir.empty()) {
    console.WriteLine("変数 TMP が設定されていません。");
    console.WriteLine("カレントディレクトリにテンポラリファイルを作成します。");
    ClaimTmpDir(work_dir, s);
    return;
  }
  if (ClaimTmpDir(work_dir, s) && CanWriteFile(s.TmpDir.str() + std::string(kTestFileName))) return;
  console.WriteLine("テンポラリディレクトリが正しく設定されていません。");
  console.WriteLine("カレントディレクトリにレンポラリファイルを作成します。");
  s.TmpDir.Clear();
  ClaimTmpDir(work_dir, s);
}

void CheckMailCommand(Console& console, const Settings& s) {
  if (!s.MailCommand.empty()) return;
  console.WriteLine("変数 MAIL() が設定されていません。");
  console.WriteLine("IRIS(彩)/彩姫モードでメールを書けません。");
}

void CheckBoss(Console& console, const Environment& env, Settings& s) {
  if (!s.Boss.empty() && LookUpProgram(env, s.Boss)) return;
  console.WriteLine("変数 BOSS が設定されていません。");
  console.WriteLine("ボスが来たモードを設定しません。");
  s.Boss.Clear();
  s.BossOptions.Clear();
}

void CheckViewer(Console& console, const Environment& env, Settings& s) {
  if (!s.Viewer.empty() && LookUpProgram(env, s.Viewer)) return;
  console.WriteLine("変数 VIEW が設定されていません。");
  console.WriteLine("外部ビューアーを設定しません。");
}

std::string TrueFalse(bool flag) { return flag ? "TRUE" : "FALSE"; }

// One line of the environment screen: its label and the value written after it.
struct EnvironmentRow {
  std::string_view label;
  std::string (*value)(const RunSetup& setup);
};

constexpr EnvironmentRow kEnvironmentRows[] = {
    {"エディタ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.Editor.str(); }},
    {"外部ビューアー ･･･････････････････‥‥‥",
     [](const RunSetup& s) { return s.settings.Viewer.str(); }},
    {"ログディレクトリ‥‥‥‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.LogDir.str(); }},
    {"アップテキストディレクトリ‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.UptDir.str(); }},
    {"テンポラリディレクトリ‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.TmpDir.str(); }},
    {"ヘッダ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.Header.str(); }},
    {"ハンドルネーム‥‥‥‥‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return s.settings.User.str(); }},
    {"IRIS(彩)/彩姫モードメールコマンド‥‥‥･",
     [](const RunSetup& s) { return s.settings.MailCommand.str(); }},
    {"行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥",
     [](const RunSetup& s) { return std::to_string(s.options.ExtraLines + 11); }},
    {"レスヘッダを付加しない(初期値:false)‥‥",
     [](const RunSetup& s) { return TrueFalse(s.options.NoResHeader); }},
    {"日付け自動付加しない  (初期値:false)‥‥",
     [](const RunSetup& s) { return TrueFalse(s.options.NoAutoDate); }},
    {"ハンドル自動付加しない(初期値:false)‥‥",
     [](const RunSetup& s) { return TrueFalse(s.options.NoAutoHandle); }},
    {"ハンドル名を右に寄せる(初期値:false)‥‥",
     [](const RunSetup& s) { return TrueFalse(s.options.HandleRight); }},
};

}  // namespace

void CheckEnvironment(ConsoleRun& run, RunSetup& setup) {
  Console& console = run.console;
  Settings& s = setup.settings;
  CheckBgLoader(run, s);  // before any line of the check is written
  console.WriteLine("－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－");
  CheckEditor(console, run.env, s);
  CheckLogDir(console, s);
  CheckUptDir(console, s);
  CheckUpExt(console, s);
  CheckTmpDir(console, run.work_dir, s);
  CheckMailCommand(console, s);
  DecodeOptions(console, run.Arg(2), setup);
  CheckBoss(console, run.env, s);
  CheckViewer(console, run.env, s);
}

void ShowEnvironment(Screen& screen, const RunSetup& setup) {
  ClearScreen(screen);
  screen.console.WriteLine("－－－－－☆あなたのＯＲＢＥＮ環境です☆－－－－－");
  for (const EnvironmentRow& row : kEnvironmentRows) {
    screen.console.WriteLine(std::string(row.label) + row.value(setup));
  }
  WaitForEnter(screen.console, kPressEnter);
  ClearScreen(screen);
}
