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
#include "parsers/host_log.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/line_reader.h"
#include "reader/article_display.h"
#include "reader/board_selection.h"
#include "reader/cut_article.h"
#include "reader/mail_refusal.h"
#include "reader/thread_list.h"
#include "session/console_run.h"
#include "session/external_programs.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

// What the steps of the loop work on: the run, its settings and names, the
// host run whose index is walked, and the reader's position.
struct Reading {
  ConsoleRun& run;
  const RunSetup& setup;
  HostRun& host;
  ReaderState& state;
};

bool InTable(const ArticleIndex& index, const ReaderState& state) {
  return state.CurrentArticle >= 1 && state.CurrentArticle <= index.ArticleCount;
}

// The reverse-video part of the header line: mail, base note or response.
std::string ArticleHeader(const ArticleIndex& index, const ArticleEntry& entry) {
  std::string header(ansi::kReverse);
  std::string_view board_title = index.Board(entry.Board).BoardTitle.view();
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

void ShowHeaderLine(Console& console, const ArticleIndex& index, const ReaderState& state,
                    const ArticleEntry& entry) {
  console.Write("[" + bytes::RightAligned(state.CurrentArticle, 5) + "/" +
                bytes::RightAligned(index.ArticleCount, 5) + "]");
  console.WriteLine(ArticleHeader(index, entry));
}

void ShowCommandLines(Console& console, HostCode host_type, const ArticleEntry& entry) {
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
  console.Write(std::string(CodeText(host_type)) + " Responce ([RET],B,C,I,M,O,R,S,V,W,#,Q) >");
}

void ShowArticle(const Reading& r, LineReader& log, const ArticleEntry& entry) {
  ConsoleRun& run = r.run;
  ExtractArticle(r.setup.files, r.host, log, r.state);
  if (!r.setup.settings.Viewer.empty()) ViewArticle(run.screen, run.programs, r.setup);
  ClearScreen(run.screen);
  ShowHeaderLine(run.console, r.host.index, r.state, entry);
  ShowFile(run.screen, r.setup, r.setup.files.Temp002.str());
  ShowCommandLines(run.console, r.host.host_type, entry);
}

// The index knows the log only as its host run read it: a log replaced, cut
// short or rewritten since would show (and quote) other text at the lines
// the index names. A log that only grew is still the same. A log that could
// not be looked at when the host run read it leaves nothing to compare. A
// log found unchanged under a new modification time is remembered with that
// time.
bool LogAsIndexed(FileIdentity& indexed_log, const LineReader& log) {
  return !indexed_log.known || StillTheSameFile(log.descriptor(), indexed_log);
}

// Nothing of the changed log is shown; the loop ends, back to the main screen.
void ReportChangedLog(Console& console, const FileNames& files) {
  console.WriteLine("ログファイル " + files.LogPath.str() +
                    " がホストを選んだ後で書き換えられています。");
  console.WriteLine("記事を表示できません。メニューからホストを選び直して下さい。");
  WaitForEnter(console, kPressEnter);
}

void ComposeAndAppend(const Reading& r, std::int16_t board, const ArticleEntry& entry) {
  ComposePost(r.run.console, r.setup, r.host, r.state.CurrentArticle, board, entry.Number, true,
              entry.Sender.view());
  WriteSignature(r.run.clock, r.setup, r.host.host_type, board);
  EditConfirmAppend(r.run, r.setup);
}

// "w": a response on the article's board (for a mail article, a mail reply).
void WriteResponse(const Reading& r, const ArticleEntry& entry) {
  if (entry.Board == 0 && MailRefused(r.host.host_type, r.setup.settings)) {
    r.run.console.WriteLine(kNoMail);
    return;
  }
  ComposeAndAppend(r, entry.Board, entry);
}

// "m": a mail to the article's sender.
void WriteMail(const Reading& r, const ArticleEntry& entry) {
  if (MailRefused(r.host.host_type, r.setup.settings)) {
    r.run.console.WriteLine(kNoMailReplyToBoard);
    return;
  }
  ComposeAndAppend(r, 0, entry);
}

// "o": a new post on a chosen board that refers to the shown article.
void WriteMovedPost(const Reading& r, const ArticleEntry& entry) {
  const std::int16_t current = r.state.CurrentArticle;
  std::int16_t board = SelectBoard(r.run.screen, r.setup, r.host, 1, current);
  if (board < 0 || board == kNoBoardChosen) return;
  if (ComposePost(r.run.console, r.setup, r.host, current, board, entry.Number, false,
                  entry.Sender.view())) {
    WriteSignature(r.run.clock, r.setup, r.host.host_type, board);
    EditConfirmAppend(r.run, r.setup);
  } else {
    ClearWorkFiles(r.setup.files);
  }
}

// Acts on one command; every command that stays on the shown article or goes
// back sets SkipBackward, so that read entries are passed over backward.
void ActOn(const Reading& r, char command, const ArticleEntry& entry) {
  ConsoleRun& run = r.run;
  ReaderState& state = r.state;
  switch (bytes::LowerAscii(command)) {
    case 'w':
      WriteResponse(r, entry);
      state.SkipBackward = true;
      return;
    case 'm':
      WriteMail(r, entry);
      state.SkipBackward = true;
      return;
    case 'o':
      WriteMovedPost(r, entry);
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
      state.CurrentArticle =
          ListArticles(run.screen, r.setup.options, r.host.index, state.CurrentArticle);
      state.SkipBackward = true;
      return;
    case 's':
      ++state.CurrentArticle;
      state.SkipToTopic = true;
      return;
    case '#':
      EditUpText(run, r.setup);
      state.SkipBackward = true;
      return;
    case 'z':
      if (r.setup.settings.Boss.empty()) break;
      state.SkipBackward = true;
      RunBoss(run.screen, run.programs, r.setup.settings);
      return;
    case 'c':
      state.SkipBackward = true;
      CutArticle(run.console, r.setup.files, run.counters);
      return;
    default:
      break;
  }
  ++state.CurrentArticle;  // Enter, "v", "q" and any other letter move on
}

}  // namespace

void ReadArticles(ConsoleRun& run, const RunSetup& setup, HostRun& host, ReaderState& state) {
  const Reading r{.run = run, .setup = setup, .host = host, .state = state};
  state.SkipBackward = false;
  state.SkipToTopic = false;
  char command = '\0';
  LineReader log(setup.files.LogPath.str(), LineReader::LineEnds::kLog);
  while (InTable(host.index, state) && command != 'q' && command != 'Q') {
    const ArticleEntry& entry = host.index.Entry(state.CurrentArticle);
    if (!entry.Unread) {
      state.CurrentArticle = static_cast<std::int16_t>(state.CurrentArticle + (state.SkipBackward ? -1 : 1));
      continue;
    }
    if (state.SkipToTopic && !entry.IsRoot()) {
      ++state.CurrentArticle;
      continue;
    }
    state.SkipToTopic = false;
    if (!LogAsIndexed(host.log, log)) {
      ReportChangedLog(run.console, setup.files);
      return;
    }
    ShowArticle(r, log, entry);
    command = run.console.ReadCommand();
    ActOn(r, command, entry);
  }
}
