// Where a new text goes: the board list of the log, page by page, with the
// mail board 0 first; and the main screen's new post or new mail.
#include "reader/board_selection.h"

#include <algorithm>
#include <array>
#include <string>

#include "composer/compose_post.h"
#include "composer/edit_confirm_append.h"
#include "composer/signature.h"
#include "parsers/host_log.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/short_text.h"
#include "platform/text_writer.h"
#include "reader/mail_refusal.h"
#include "session/console_run.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

constexpr std::int16_t kMailBoard = 0;
constexpr std::int32_t kNextPage = -1;
constexpr std::int16_t kMarkCurrentBoard = 1;

// Printed above the recipient prompt: its leading blanks are as wide as a prompt, so the scale
// starts over the first byte typed. A prompt of another width would no longer line up.
constexpr std::string_view kRecipientRuler =
    "                         0--------10--------20--------30--------40-------8";
constexpr std::size_t kRecipientMax = 48;
constexpr std::string_view kNotWriting = "書き込むのをやめます。";

using enum HostCode;
// RecipientPromptFor dereferences the row it finds without a null test, so the default row has to
// stay: it answers for the host kinds other than MAIL.
constexpr std::array kRecipientPrompts = {
    RecipientPrompt{.hosts = {MAIL}, .prompt = "メールアドレス [RET]:END>"},
    RecipientPrompt{.hosts = {}, .prompt = "メール宛のID   [RET]:END>", .is_default = true},
};

std::string_view RecipientPromptFor(HostCode host_type) {
  return FindHostRow(kRecipientPrompts, host_type)->prompt;
}

// The last board listed: MaxBoard, kept inside the BoardTable.
std::int16_t LastBoard(const ArticleIndex& index) {
  return std::clamp<std::int16_t>(index.MaxBoard, 0, ArticleIndex::kBoards - 1);
}

// SelectBoard also builds the next board's row with this, to measure it before printing, so the
// text measured is the text shown.
std::string BoardRow(const ArticleIndex& index, int n) {
  const BoardEntry& board = index.Board(n);
  return bytes::RightAligned(n, 2) + ")<" + board.BoardId.str() + ">" + board.BoardTitle.str();
}

void WriteBoardRow(Console& console, std::string_view row, bool marked) {
  if (marked) console.Write(ansi::kReverse);
  console.WriteLine(row);
  if (marked) console.Write(ansi::kNormal);  // stands at the start of the next row
}

// The answer as a board number, or kNextPage.
std::int32_t ChosenBoard(Console& console, const Settings& settings, const HostRun& host,
                         std::string_view answer, std::int16_t last_listed) {
  const std::int16_t last = LastBoard(host.index);
  std::int32_t v = NumberValue(answer);
  // An empty answer means "more" while boards remain and no board on the last page, whatever
  // NumberValue gave for it.
  if (answer.empty()) v = last_listed != last ? kNextPage : kNoBoardChosen;
  if (v == kMailBoard && MailRefused(host.host_type, settings)) {
    console.WriteLine(kNoMail);
    v = kNoBoardChosen;
  }
  // The range test comes first so that Board is asked only for numbers from 0 to last. With last
  // 20, a typed 25 skips this line and becomes kNoBoardChosen in the next.
  if (v >= 0 && v <= last && !host.index.Board(v).Known()) v = kNoBoardChosen;
  if (v < kNextPage || v > last) v = kNoBoardChosen;
  // "more" on the last page: nothing follows, so nothing is chosen
  if (v == kNextPage && last_listed == last) v = kNoBoardChosen;
  return v;
}

}  // namespace

std::span<const RecipientPrompt> RecipientPrompts() { return kRecipientPrompts; }

std::int16_t SelectBoard(Screen& screen, const RunSetup& setup, const HostRun& host,
                         std::int16_t mode, std::int16_t current_article) {
  Console& console = screen.console;
  const ArticleIndex& index = host.index;
  const std::int16_t last = LastBoard(index);
  const int page = std::max(1, setup.options.ExtraLines + 9);
  // -1 equals no board number, so no row is marked. The entry is looked up in mode 1 only, which
  // lets the main screen pass article 0.
  const std::int16_t marked_board =
      mode == kMarkCurrentBoard ? index.Entry(current_article).Board : std::int16_t{-1};

  // Starts before board 0 and is kept across pages, since each page goes on where the one before
  // stopped.
  std::int16_t n = -1;
  while (true) {
    ClearScreen(screen);
    // A page holds `page` rows: one per board, or on a terminal the rows each takes.
    int used = 0;
    for (;;) {
      ++n;
      std::string row = BoardRow(index, n);
      WriteBoardRow(console, row, n == marked_board);
      used += PageRows(screen, row);
      // The next row is measured before it is printed, so no row is split between pages, yet a
      // page gets at least one. With page 9, last 20 and one-row boards, the pages are 0-8, 9-17
      // and 18-20.
      if (n == last || used + PageRows(screen, BoardRow(index, n + 1)) > page) break;
    }
    console.Write("ボード番号は？ [Ret]:more [0] - [" + std::to_string(last) + "] , [" + std::to_string(kNoBoardChosen) + "]:メイン>");
    std::int32_t v = ChosenBoard(console, setup.settings, host, console.ReadLine(), n);
    // ChosenBoard does not give kNextPage once n is last, so n cannot run past the last board.
    if (v != kNextPage) return static_cast<std::int16_t>(v);
  }
}

void NewPost(ConsoleRun& run, const RunSetup& setup, const HostRun& host, std::int16_t article) {
  Console& console = run.console;
  std::int16_t board = SelectBoard(run.screen, setup, host, 0, article);
  ShortText<kRecipientMax> recipient;
  if (board == kMailBoard) {
    console.WriteLine(kRecipientRuler);
    console.Write(RecipientPromptFor(host.host_type));
    recipient = console.ReadLine(kRecipientMax);
  }
  // A mail needs a recipient, while a board above 0 is enough by itself; kNoBoardChosen fails both
  // halves.
  bool goes_somewhere = (board == kMailBoard && !recipient.empty()) || (board > 0 && board < kNoBoardChosen);
  if (!goes_somewhere) {
    console.WriteLine(kNotWriting);
    return;
  }
  if (!ComposePost(console, setup, host, article, board, 0, false, recipient.view())) {
    ClearWorkFiles(setup.files);
    console.WriteLine(kNotWriting);
    return;
  }
  WriteSignature(run.clock, setup, host.host_type, board);
  CreateEmptyFile(setup.files.Temp000.str());  // a new post quotes nothing
  EditConfirmAppend(run, setup);
}
