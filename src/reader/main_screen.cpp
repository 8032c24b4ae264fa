// The main screen of a host run: read the unread articles, write a new post,
// move the read pointer, edit the UpText, or the boss key. It owns the
// reader's position, which starts again at 0 each time the menu shows.
#include "reader/main_screen.h"

#include "parsers/host_log.h"
#include "platform/console.h"
#include "reader/board_selection.h"
#include "reader/read_pointer.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "session/console_run.h"
#include "session/external_programs.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

void ShowMenu(Console& console, HostCode host_type) {
  console.WriteLine("");
  console.WriteLine("★メインです。★");
  console.WriteLine("[w]書き込む [r]レス書き [s]ﾘｰﾄﾞﾎﾟｲﾝﾀの設定 [#]ｱｯﾌﾟﾃｷｽﾄの編集");
  console.WriteLine("[z]ボスが来た [q]メニューに戻る");
  console.WriteLine("");
  console.Write(std::string(CodeText(host_type)) + " Main (R,S,W,#,Q) >");
}

void ActOn(ConsoleRun& run, const RunSetup& setup, HostRun& host, ReaderState& state,
           char command) {
  switch (command) {
    case 'r':
    case 'R':
      state.CurrentArticle = 1;
      ReadArticles(run, setup, host, state);
      ClearWorkFiles(setup.files);
      break;
    case 's':
    case 'S':
      SetReadPointer(run.console, host.index);
      break;
    case 'w':
    case 'W':
      NewPost(run, setup, host, state.CurrentArticle);
      ClearWorkFiles(setup.files);
      break;
    case '#':
      EditUpText(run, setup);
      break;
    case 'z':
    case 'Z':
      if (!setup.settings.Boss.empty()) RunBoss(run.screen, run.programs, setup.settings);
      break;
    default:
      break;  // "q", an empty line and any other letter: the menu again
  }
}

}  // namespace

void MainScreen(ConsoleRun& run, const RunSetup& setup, HostRun& host) {
  ReaderState state;
  for (;;) {
    state.CurrentArticle = 0;
    ShowMenu(run.console, host.host_type);
    char command = run.console.ReadCommand();
    if (command == 'q' || command == 'Q') return;
    ActOn(run, setup, host, state, command);
  }
}
