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
#include "session/external_programs.h"
#include "session/file_names.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

// Looks a program setting up as it stands and along PATH. A found program
// becomes its full path; one that is found nowhere could never be started, so
// the setting is emptied (returns false) and the caller reports it as unset.
bool LookUpProgram(Session& session, PathText& program) {
  std::string found = FindOnPath(program.view(), session.env);
  program = found;
  return !found.empty();
}

void CheckBgLoader(Session& session) {
  Settings& s = session.settings;
  if (!s.BgLoader.empty() && !s.BgName.empty() && LookUpProgram(session, s.BgLoader)) {
    StartBgLoader(session);
    return;
  }
  s.BgLoader.Clear();
  s.BgName.Clear();
  s.BgOptions.Clear();
}

// Without an EDIT setting the editor is the one the environment names, as
// for every Unix program: $VISUAL, else $EDITOR, each looked up like EDIT.
void CheckEditor(Session& session) {
  Settings& s = session.settings;
  if (!s.Editor.empty()) {
    if (LookUpProgram(session, s.Editor)) return;
  } else {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
      s.Editor = session.env.Get(variable);
      if (!s.Editor.empty() && LookUpProgram(session, s.Editor)) return;
    }
    s.Editor.Clear();
  }
  session.console.WriteLine("変数 EDIT が設定されていません。");
}

void CheckLogDir(Session& session) {
  if (!session.settings.LogDir.empty()) return;
  session.console.WriteLine("変数 LOG が設定されていません。");
  session.console.WriteLine("カレントディレクトリにログファイルを検索します。");
}

void CheckUptDir(Session& session) {
  Settings& s = session.settings;
  if (!s.UptDir.empty()) return;
  session.console.WriteLine("変数 UPT が設定されていません。");
  session.console.WriteLine("ログディレクトリにアップテキストを作成します。");
  s.UptDir = s.LogDir;
}

void CheckUpExt(Session& session) {
  Settings& s = session.settings;
  if (!s.UpExt.empty() && s.UpExt.size() <= 3 && s.UpExt[0] != '.') return;
  session.console.WriteLine("変数 UPEXT が設定されていないか設定が異常です。");
  session.console.WriteLine("デフォルト値 UPT に設定します。");
  s.UpExt = "UPT";
}

// Takes the TMP folder for this run, or a private folder under it when
// another run holds it, others can write it, or it holds what this run must
// not touch under one of its names (TmpDir then names that folder, so that
// neither the work files nor test.tmp meet another's). False when that fails.
bool ClaimTmpDir(Session& session) {
  Settings& s = session.settings;
  bool claimed = session.work_dir.Claim(s.TmpDir, kTmpFileNames);
  s.TmpDir = session.work_dir.prefix();
  return claimed;
}

void CheckTmpDir(Session& session) {
  Settings& s = session.settings;
  if (s.TmpDir.empty()) {
    session.console.WriteLine("変数 TMP が設定されていません。");
    session.console.WriteLine("カレントディレクトリにテンポラリファイルを作成します。");
    ClaimTmpDir(session);
    return;
  }
  if (ClaimTmpDir(session) && CanWriteFile(s.TmpDir.str() + std::string(kTestFileName))) return;
  session.console.WriteLine("テンポラリディレクトリが正しく設定されていません。");
  session.console.WriteLine("カレントディレクトリにレンポラリファイルを作成します。");
  s.TmpDir.Clear();
  ClaimTmpDir(session);
}

void CheckMailCommand(Session& session) {
  if (!session.settings.MailCommand.empty()) return;
  session.console.WriteLine("変数 MAIL() が設定されていません。");
  session.console.WriteLine("IRIS(彩)/彩姫モードでメールを書けません。");
}

void CheckBoss(Session& session) {
  Settings& s = session.settings;
  if (!s.Boss.empty() && LookUpProgram(session, s.Boss)) return;
  session.console.WriteLine("変数 BOSS が設定されていません。");
  session.console.WriteLine("ボスが来たモードを設定しません。");
  s.Boss.Clear();
  s.BossOptions.Clear();
}

void CheckViewer(Session& session) {
  Settings& s = session.settings;
  if (!s.Viewer.empty() && LookUpProgram(session, s.Viewer)) return;
  session.console.WriteLine("変数 VIEW が設定されていません。");
  session.console.WriteLine("外部ビューアーを設定しません。");
}

std::string TrueFalse(bool flag) { return flag ? "TRUE" : "FALSE"; }

// One line of the environment screen: its label and the value written after it.
struct EnvironmentRow {
  std::string_view label;
  std::string (*value)(const Session& session);
};

constexpr EnvironmentRow kEnvironmentRows[] = {
    {"エディタ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.Editor.str(); }},
    {"外部ビューアー ･･･････････････････‥‥‥", [](const Session& s) { return s.settings.Viewer.str(); }},
    {"ログディレクトリ‥‥‥‥‥‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.LogDir.str(); }},
    {"アップテキストディレクトリ‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.UptDir.str(); }},
    {"テンポラリディレクトリ‥‥‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.TmpDir.str(); }},
    {"ヘッダ‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.Header.str(); }},
    {"ハンドルネーム‥‥‥‥‥‥‥‥‥‥‥‥‥", [](const Session& s) { return s.settings.User.str(); }},
    {"IRIS(彩)/彩姫モードメールコマンド‥‥‥･", [](const Session& s) { return s.settings.MailCommand.str(); }},
    {"行数‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥‥", [](const Session& s) { return std::to_string(s.options.ExtraLines + 11); }},
    {"レスヘッダを付加しない(初期値:false)‥‥", [](const Session& s) { return TrueFalse(s.options.NoResHeader); }},
    {"日付け自動付加しない  (初期値:false)‥‥", [](const Session& s) { return TrueFalse(s.options.NoAutoDate); }},
    {"ハンドル自動付加しない(初期値:false)‥‥", [](const Session& s) { return TrueFalse(s.options.NoAutoHandle); }},
    {"ハンドル名を右に寄せる(初期値:false)‥‥", [](const Session& s) { return TrueFalse(s.options.HandleRight); }},
};

}  // namespace

void CheckEnvironment(Session& session) {
  CheckBgLoader(session);  // before any line of the check is written
  session.console.WriteLine("－－－－－☆ＯＲＢＥＮ環境チェックです☆－－－－－");
  CheckEditor(session);
  CheckLogDir(session);
  CheckUptDir(session);
  CheckUpExt(session);
  CheckTmpDir(session);
  CheckMailCommand(session);
  DecodeOptions(session);
  CheckBoss(session);
  CheckViewer(session);
}

void ShowEnvironment(Session& session) {
  ClearScreen(session);
  session.console.WriteLine("－－－－－☆あなたのＯＲＢＥＮ環境です☆－－－－－");
  for (const EnvironmentRow& row : kEnvironmentRows) {
    session.console.WriteLine(std::string(row.label) + row.value(session));
  }
  WaitForEnter(session, kPressEnter);
  ClearScreen(session);
}
