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
#include "session/external_programs.h"
#include "session/session.h"
#include "session/settings.h"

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

void ShowMenu(Session& session) {
  Console& console = session.console;
  console.WriteLine("");
  console.WriteLine("★メニュー★  " + std::string(kVersionText));
  console.WriteLine("開いているファイル \"" + session.files.LogPath.str() + "\"");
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

void ActOnChoice(Session& session, char choice) {
  if (const HostKind* kind = FindHostKind(choice)) {
    RunHost(session, *kind);
  } else if (choice == '#') {
    EditUpText(session);
  } else if (choice == '!') {
    ShowEnvironment(session);
  } else if (choice == 'z' || choice == 'Z') {
    RunBoss(session);  // does nothing without a BOSS setting
  }
}

}  // namespace

void RunHostMenu(Session& session) {
  for (;;) {
    session.HostType = HostCode::None;
    ShowMenu(session);
    char choice = session.console.ReadCommand();
    ActOnChoice(session, choice);
    if (IsQuit(choice)) return;
  }
}

// The post-count lines come first, as the count is the first thing the user
// is told; nothing is written while the log is read.
void BuildIndex(Session& session, const HostKind& kind) {
  Console& console = session.console;
  console.WriteLine("書き込み数のチェックをします。");
  const HostRunResult run =
      ReadHostRun(session.files.LogPath.str(), kind, session.HostType, session.index);
  // The reader later makes sure that the log is still this one.
  session.indexed_log = run.log;
  ReportPostCount(console, session.HostType, run.posts);
  ReportDuplicates(console, run.finish);
}

void RunHost(Session& session, const HostKind& kind) {
  BuildIndex(session, kind);
  MainScreen(session);
}
