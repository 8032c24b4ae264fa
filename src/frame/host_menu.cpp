// The host menu: the log says nothing reliable about the host program that
// wrote it, so the user names the host kind, and a host run cuts the log into
// the index with that host's parser. One log may be read as several host
// kinds in one run; the index is rebuilt every time.
#include "frame/host_menu.h"

#include "frame/environment_check.h"
#include "index/finishing.h"
#include "parsers/count_log_posts.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/line_reader.h"
#include "reader/main_screen.h"
#include "session/external_programs.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

constexpr HostKind kHostKinds[] = {
    {.letter = 'K', .code = HostCode::KT, .parse = ParseKtLog},
    {.letter = 'B', .code = HostCode::BNS, .parse = ParseBaseNoteLog},
    {.letter = 'I', .code = HostCode::IRIS, .parse = ParseIrisLog},
    {.letter = 'H', .code = HostCode::HIME, .parse = ParseHimeLog},
    {.letter = 'M', .code = HostCode::mmK, .parse = ParseMmLog},
    {.letter = 'U', .code = HostCode::mmU, .parse = ParseMmLog},
    {.letter = 'G', .code = HostCode::BIGM, .parse = ParseBigModelLog},
    {.letter = 'E', .code = HostCode::ERIK, .parse = ParseErikaLog},
    {.letter = 'C', .code = HostCode::NC, .parse = ParseNetCookLog},
    {.letter = 'N', .code = HostCode::MAIL, .parse = ParseMailLog},
};

void ShowMenu(Session& session) {
  Console& console = session.console;
  console.WriteLine("");
  console.WriteLine("★メニュー★  " + std::string(kVersionText));
  console.WriteLine("開いているファイル \"" + session.files.LogPath.str() + "\"");
  console.WriteLine("★－－－－－－－－－－－－－－－－－－－－－－－－－☆");
  console.WriteLine("  [K]KTBBS/KTCBBS-KTmode  [B]KTBBS BaseNoteSystem");
  console.WriteLine("  [I]IRIS(彩)  [H]彩姫  [M]mmm (KTXmmm)  [U]mmm (mmmUP)");
  console.WriteLine("  [G]BigModel  [C]ネットクック  [E]絵理香Ｋ版");
  console.WriteLine("  [N]Internet Mail(ESEMAIL)");
  console.WriteLine("  [!]ORBEN環境 [#]編集 [z]ボスが来た [q]終了");
  console.WriteLine("☆－－－－－－－－－－－－－－－－－－－－－－－－－★");
  console.Write("Menu (K,B,I,H,M,U,G,C,E,#,Q) >");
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

std::span<const HostKind> HostKinds() { return kHostKinds; }

const HostKind* FindHostKind(char letter) {
  char upper = bytes::UpperAscii(std::string_view(&letter, 1))[0];
  for (const HostKind& kind : kHostKinds) {
    if (kind.letter == upper) return &kind;
  }
  return nullptr;
}

void RunHostMenu(Session& session) {
  for (;;) {
    session.HostType = HostCode::None;
    ShowMenu(session);
    char choice = session.console.ReadCommand();
    ActOnChoice(session, choice);
    if (IsQuit(choice)) return;
  }
}

void BuildIndex(Session& session, const HostKind& kind) {
  Console& console = session.console;
  session.index.Reset();
  session.HostType = kind.code;
  const std::string log_path = session.files.LogPath.str();
  console.WriteLine("書き込み数のチェックをします。");
  {
    // The pre-pass may turn HostType into its final variant ("KTC", "mmKS"...).
    LineReader log(log_path, LineReader::LineEnds::kLog);
    ReportPostCount(console, session.HostType, CountLogPosts(log, session.HostType));
  }
  {
    LineReader log(log_path, LineReader::LineEnds::kLog);
    kind.parse(log, session.HostType, session.index);
    // The reader later makes sure that the log is still this one.
    session.indexed_log = IdentifyFile(log.descriptor());
  }
  ReportDuplicates(console, FinishIndex(session.index));
}

void RunHost(Session& session, const HostKind& kind) {
  BuildIndex(session, kind);
  MainScreen(session);
}
