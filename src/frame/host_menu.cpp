// The host menu: the log says nothing reliable about the host program that
// wrote it, so the user names the host kind, and a host run cuts the log into
// the index with that host's parser. One log may be read as several host
// kinds in one run; the index is rebuilt every time.
#include "frame/host_menu.h"

#include <algorithm>
#include <string>

#include "frame/environment_check.h"
#include "index/finishing.h"
#include "platform/console.h"
#include "reader/main_screen.h"
#include "session/console_run.h"
#include "session/external_programs.h"
#include "session/run_setup.h"

namespace {

// The host kinds' lines of the menu, each kind as "  [K]" and its name on
// its own menu line: "  [K]KTBBS/KTCBBS-KTmode  [B]KTBBS BaseNoteSystem".
void ShowHostKinds(Console& console) {
  int last_line = 0;
  for (const HostKind& kind : HostKinds()) last_line = std::max(last_line, kind.menu_line);
  for (int line = 1; line <= last_line; ++line) {
    std::string text;
    for (const HostKind& kind : HostKinds()) {
      if (kind.menu_line != line) continue;
      text += "  [" + std::string(1, kind.letter) + "]" + std::string(kind.menu_name);
    }
    console.WriteLine(text);
  }
}

// "Menu (K,B,I,H,M,U,G,C,E,#,Q) >": the letters the prompt lists, then "#"
// and "Q".
std::string MenuPrompt() {
  std::string prompt = "Menu (";
  for (const HostKind& kind : HostKinds()) {
    if (kind.prompted) prompt += std::string(1, kind.letter) + ",";
  }
  return prompt + "#,Q) >";
}

void ShowMenu(Console& console, const FileNames& files) {
  console.WriteLine("");
  console.WriteLine("★メニュー★  " + std::string(kVersionText));
  console.WriteLine("開いているファイル \"" + files.LogPath.str() + "\"");
  console.WriteLine("★－－－－－－－－－－－－－－－－－－－－－－－－－☆");
  ShowHostKinds(console);
  console.WriteLine("  [!]ORBEN環境 [#]編集 [z]ボスが来た [q]終了");
  console.WriteLine("☆－－－－－－－－－－－－－－－－－－－－－－－－－★");
  console.Write(MenuPrompt());
}

// The post total, with a warning when the article table cannot hold it all.
void ReportPostCount(Console& console, HostCode host_type, std::int16_t total) {
  const std::string limit = std::to_string(ArticleIndex::kMaxArticles);
  const std::string posts = std::to_string(total);
  if (total > ArticleIndex::kMaxArticles) {
    console.WriteLine("書き込みが延べ" + limit + "個を超えています。(" + posts + "個)");
    console.WriteLine("最初から" + limit + "個を対象に処理します。");
  } else {
    console.WriteLine(std::string(CodeText(host_type)) + "の書き込み数はのべ " + posts + " 個あります。");
  }
}

void ReportDuplicates(Console& console, const FinishCounts& counts) {
  console.WriteLine(" " + std::to_string(counts.posts) + " 書き込み中、重複 " +
                    std::to_string(counts.duplicates) + " 個。");
}

bool IsQuit(char choice) { return choice == 'q' || choice == 'Q'; }

void ActOnChoice(ConsoleRun& run, const RunSetup& setup, char choice) {
  if (const HostKind* kind = FindHostKind(choice)) {
    RunHost(run, setup, *kind);
  } else if (choice == '#') {
    EditUpText(run, setup);
  } else if (choice == '!') {
    ShowEnvironment(run.screen, setup);
  } else if (choice == 'z' || choice == 'Z') {
    RunBoss(run.screen, run.programs, setup.settings);  // does nothing without a BOSS setting
  }
}

}  // namespace

void RunHostMenu(ConsoleRun& run, const RunSetup& setup) {
  for (;;) {
    ShowMenu(run.console, setup.files);
    char choice = run.console.ReadCommand();
    ActOnChoice(run, setup, choice);
    if (IsQuit(choice)) return;
  }
}

// The post-count lines come first, as the count is the first thing the user
// is told; nothing is written while the log is read. The host run keeps the
// log as it read it, so that the reader can make sure it is still this one.
std::unique_ptr<HostRun> BuildIndex(Console& console, const std::string& log_path,
                                    const HostKind& kind) {
  console.WriteLine("書き込み数のチェックをします。");
  std::unique_ptr<HostRun> host = ReadHostRun(log_path, kind);
  ReportPostCount(console, host->host_type, host->posts);
  ReportDuplicates(console, host->finish);
  return host;
}

void RunHost(ConsoleRun& run, const RunSetup& setup, const HostKind& kind) {
  const std::unique_ptr<HostRun> host = BuildIndex(run.console, setup.files.LogPath.str(), kind);
  MainScreen(run, setup, *host);
}
