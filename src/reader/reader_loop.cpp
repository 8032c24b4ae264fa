// The reader loop: walks the finished ArticleTable in order, stops at every
// unread entry, shows it with its header line and asks for a command. Entries
// that are not unread are passed over forward, or backward while the user is
// going back (SkipBackward); after "s" responses are passed over until the
// next root (SkipToTopic). Leaving the table at either end, or "q", returns
// to the main screen. The log stays open while the loop runs, and before each
// article the loop makes sure that it is still the log the index was read
// from.
#include "reader/reader_loop.h"

#include <string>

#include "composer/compose_post.h"
#include "composer/edit_confirm_append.h"
#include "composer/signature.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/line_reader.h"
#include "reader/article_display.h"
#include "reader/board_selection.h"
#include "reader/cut_article.h"
#include "reader/mail_refusal.h"
#include "reader/thread_list.h"
#include "session/external_programs.h"
#include "session/screen.h"
#include "session/session.h"

namespace {

bool InTable(const Session& session, const ReaderState& state) {
  return state.CurrentArticle >= 1 && state.CurrentArticle <= session.index.ArticleCount;
}

// The reverse-video part of the header line: mail, base note or response.
std::string ArticleHeader(const Session& session, const ArticleEntry& entry) {
  std::string header(ansi::kReverse);
  std::string_view board_title = session.index.Board(entry.Board).BoardTitle.view();
  if (entry.Board == 0) {
    header += "★メールです。★";
  } else if (entry.Board > 0 && entry.IsRoot()) {
    header += "★ベースノートです。(";
    header += board_title;
    header += ")★";
  } else {
    header += "★";
    header += board_title;
    header += "の #" + std::to_string(entry.ResTo / 10000);
    header += " に対するレス(#" + std::to_string(entry.ResCount % 10000) + ")です。★";
  }
  header += ansi::kNormal;
  return header;
}

void ShowHeaderLine(Session& session, const ReaderState& state, const ArticleEntry& entry) {
  Console& console = session.console;
  console.Write("[" + bytes::RightAligned(state.CurrentArticle, 5) + "/" +
                bytes::RightAligned(session.index.ArticleCount, 5) + "]");
  console.WriteLine(ArticleHeader(session, entry));
}

void ShowCommandLines(Session& session, const ArticleEntry& entry) {
  Console& console = session.console;
  if (entry.IsRoot() && entry.ResCount > 0) {
    console.WriteLine("レスが " + std::to_string(entry.ResCount) + " 個付いてます。");
    console.WriteLine("[RET]レス読む [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る");
  } else if (entry.IsRoot()) {
    console.WriteLine("[RET]次の話題 [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る");
  } else {
    console.WriteLine("[RET]次の書込 [w]レス書く [m]メール [r]再読 [s]次の話題 [b]戻る");
  }
  console.WriteLine("[o]移動レス [i]一覧 [#]編集 [c]切り出し [z]ボスが来た [q]メイン");
  console.WriteLine("");
  console.Write(std::string(CodeText(session.HostType)) + " Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >");
}

void ShowArticle(Session& session, LineReader& log, ReaderState& state, const ArticleEntry& entry) {
  ExtractArticle(session, log, state);
  if (!session.settings.Viewer.empty()) ViewArticle(session);
  ClearScreen(session);
  ShowHeaderLine(session, state, entry);
  ShowFile(session, session.files.Temp002.str());
  ShowCommandLines(session, entry);
}

// The index knows the log only as its host run read it: a log replaced, cut
// short or rewritten since would show (and quote) other text at the lines
// the index names. A log that only grew is still the same. Without a record
// of the host run there is nothing to compare. A log found unchanged under a
// new modification time is remembered with that time.
bool LogAsIndexed(Session& session, const LineReader& log) {
  return !session.indexed_log.known || StillTheSameFile(log.descriptor(), session.indexed_log);
}

// Nothing of the changed log is shown; the loop ends, back to the main screen.
void ReportChangedLog(Session& session) {
  session.console.WriteLine("ログファイル " + session.files.LogPath.str() +
                            " がホストを選んだ後で書き換えられています。");
  session.console.WriteLine("記事を表示できません。メニューからホストを選び直して下さい。");
  WaitForEnter(session, kPressEnter);
}

void ComposeAndAppend(Session& session, const ReaderState& state, std::int16_t board,
                      const ArticleEntry& entry) {
  ComposePost(session, state.CurrentArticle, board, entry.Number, true, entry.Sender.view());
  WriteSignature(session, board);
  EditConfirmAppend(session);
}

// "w": a response on the article's board (for a mail article, a mail reply).
void WriteResponse(Session& session, const ReaderState& state, const ArticleEntry& entry) {
  if (entry.Board == 0 && MailRefused(session)) {
    session.console.WriteLine(kNoMail);
    return;
  }
  ComposeAndAppend(session, state, entry.Board, entry);
}

// "m": a mail to the article's sender.
void WriteMail(Session& session, const ReaderState& state, const ArticleEntry& entry) {
  if (MailRefused(session)) {
    session.console.WriteLine(kNoMailReplyToBoard);
    return;
  }
  ComposeAndAppend(session, state, 0, entry);
}

// "o": a new post on a chosen board that refers to the shown article.
void WriteMovedPost(Session& session, const ReaderState& state, const ArticleEntry& entry) {
  std::int16_t board = SelectBoard(session, 1, state.CurrentArticle);
  if (board < 0 || board == kNoBoardChosen) return;
  if (ComposePost(session, state.CurrentArticle, board, entry.Number, false, entry.Sender.view())) {
    WriteSignature(session, board);
    EditConfirmAppend(session);
  } else {
    ClearWorkFiles(session);
  }
}

// Acts on one command; every command that stays on the shown article or goes
// back sets SkipBackward, so that read entries are passed over backward.
void ActOn(Session& session, ReaderState& state, char command, const ArticleEntry& entry) {
  switch (bytes::LowerAscii(command)) {
    case 'w':
      WriteResponse(session, state, entry);
      state.SkipBackward = true;
      return;
    case 'm':
      WriteMail(session, state, entry);
      state.SkipBackward = true;
      return;
    case 'o':
      WriteMovedPost(session, state, entry);
      state.SkipBackward = true;
      return;
    case 'r':
      state.SkipBackward = true;
      return;
    case 'b':
      --state.CurrentArticle;
      state.SkipBackward = true;
      return;
    case 'i':
      state.CurrentArticle = ListArticles(session, state.CurrentArticle);
      state.SkipBackward = true;
      return;
    case 's':
      ++state.CurrentArticle;
      state.SkipToTopic = true;
      return;
    case '#':
      EditUpText(session);
      state.SkipBackward = true;
      return;
    case 'z':
      if (session.settings.Boss.empty()) break;
      state.SkipBackward = true;
      RunBoss(session);
      return;
    case 'c':
      state.SkipBackward = true;
      CutArticle(session);
      return;
    default:
      break;
  }
  ++state.CurrentArticle;  // Enter, "v", "q" and any other letter move on
}

}  // namespace

void ReadArticles(Session& session, ReaderState& state) {
  state.SkipBackward = false;
  state.SkipToTopic = false;
  char command = '\0';
  LineReader log(session.files.LogPath.str(), LineReader::LineEnds::kLog);
  while (InTable(session, state) && command != 'q' && command != 'Q') {
    const ArticleEntry& entry = session.index.Entry(state.CurrentArticle);
    if (!entry.Unread) {
      state.CurrentArticle = static_cast<std::int16_t>(state.CurrentArticle + (state.SkipBackward ? -1 : 1));
      continue;
    }
    if (state.SkipToTopic && !entry.IsRoot()) {
      ++state.CurrentArticle;
      continue;
    }
    state.SkipToTopic = false;
    if (!LogAsIndexed(session, log)) {
      ReportChangedLog(session);
      return;
    }
    ShowArticle(session, log, state, entry);
    command = session.console.ReadCommand();
    ActOn(session, state, command, entry);
  }
}
