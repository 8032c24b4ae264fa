// The main screen of a host run: read the unread articles, write a new post,
// move the read pointer, edit the UpText, or the boss key. It owns the
// reader's position, which starts again at 0 each time the menu shows.
#include "reader/main_screen.h"

#include "platform/console.h"
#include "reader/board_selection.h"
#include "reader/read_pointer.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "session/external_programs.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

void ShowMenu(Session& session) {
  Console& console = session.console;
  console.WriteLine("");
  console.WriteLine("★メインです。★");
  console.WriteLine("[w]書き込む [r]レス書き [s]ﾘｰﾄﾞﾎﾟｲﾝﾀの設定 [#]ｱｯﾌﾟﾃｷｽﾄの編集");
  console.WriteLine("[z]ボスが来た [q]メニューに戻る");
  console.WriteLine("");
  console.Write(std::string(CodeText(session.HostType)) + " Main (R,S,W,#,Q) >");
}

void ActOn(Session& session, ReaderState& state, char command) {
  switch (command) {
    case 'r':
    case 'R':
      state.CurrentArticle = 1;
      ReadArticles(session, state);
      ClearWorkFiles(session);
      break;
    case 's':
    case 'S':
      SetReadPointer(session);
      break;
    case 'w':
    case 'W':
      NewPost(session, state.CurrentArticle);
      ClearWorkFiles(session);
      break;
    case '#':
      EditUpText(session);
      break;
    case 'z':
    case 'Z':
      if (!session.settings.Boss.empty()) RunBoss(session);
      break;
    default:
      break;  // "q", an empty line and any other letter: the menu again
  }
}

}  // namespace

void MainScreen(Session& session) {
  ReaderState state;
  for (;;) {
    state.CurrentArticle = 0;
    ShowMenu(session);
    char command = session.console.ReadCommand();
    if (command == 'q' || command == 'Q') return;
    ActOn(session, state, command);
  }
}
