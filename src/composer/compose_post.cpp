// The head of a post, into temp.hda: the command lines the host expects
// before a message (from the host's row of the composer tables), the title,
// the response header made from the HEADER template, and the body mark.
#include "composer/compose_post.h"

#include <algorithm>

#include "composer/compose_tables.h"
#include "parsers/host_log.h"
#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/short_text.h"
#include "platform/text_writer.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

constexpr std::string_view kTitleRuler = "     0---------1---------2---------3-v-------4---------5";
constexpr std::string_view kTitlePrompt = "題名 :";
constexpr std::size_t kTitleMax = 50;
constexpr std::string_view kKeywordRuler = "        0---------1-----6";
constexpr std::string_view kKeywordPrompt = "KeyWord :";
constexpr std::size_t kKeywordMax = 16;
constexpr std::string_view kMovedFrom = "より移動＞";
constexpr std::string_view kNoTitle = "ん～。";
constexpr std::string_view kConfirmTail = " でＯＫ？ [y]/n >";
constexpr std::string_view kKeepTitleHint = "     何も入れないと、元のタイトルになります。";
constexpr std::string_view kBodyStart = "（ここから本文です）";

constexpr std::size_t kHeaderMax = 255;

using Title = ShortText<kTitleMax>;

// The title ruler and prompt; the answer is cut to 50 bytes.
Title AskTitle(Console& console) {
  console.WriteLine(kTitleRuler);
  console.Write(kTitlePrompt);
  return Title(console.ReadLine(kTitleMax));
}

// A post the reader starts on another board than the shown article's names
// the board it came from, then the keyword the user types.
Title AskMovedTitle(Console& console, const HostRun& host, std::int16_t from_board) {
  const BoardEntry& from = host.index.Board(from_board);
  bool by_title = kMovedTitleFromBoardTitle.Has(host.host_type);
  Title title(by_title ? from.BoardTitle.view() : from.BoardId.view());
  title += kMovedFrom;
  console.WriteLine(kKeywordRuler);
  console.Write(kKeywordPrompt);
  ShortText<kKeywordMax> keyword(console.ReadLine(kKeywordMax));
  title += keyword.view();
  return title;
}

bool ConfirmTitle(Console& console, const Title& title) {
  console.Write(kTitlePrompt);
  console.Write(title.view());
  console.Write(kConfirmTail);
  return IsYes(console.ReadLine());
}

// The title of a board response when the answer is empty.
std::string_view DefaultResponseTitle(ResponseTitle rule, std::string_view article_title) {
  if (rule != ResponseTitle::kAskAfterFirstBlank) return article_title;
  std::size_t blank = bytes::Pos(article_title, ' ');
  return blank == 0 ? article_title : article_title.substr(blank);
}

void WriteRow(TextWriter& hda, const ComposeRow* row, const LineValues& values) {
  if (row == nullptr) return;
  for (const LineTemplate& line : row->lines) hda.WriteLine(RenderLine(line, values));
}

void WriteBodyMark(TextWriter& hda) {
  hda.WriteLine(kBodyOpenMark);
  hda.WriteLine(kBodyStart);
}

// What one call of ComposePost works on.
struct Post {
  Console& console;
  const RunSetup& setup;
  const HostRun& host;
  TextWriter& hda;
  std::int16_t index;
  std::int16_t board;
  std::int32_t number;
  std::string_view address;

  // The article answered or shown; an empty entry for a post begun
  // without one (index 0).
  const ArticleEntry& Article() const {
    static const ArticleEntry kNoArticle;
    return index >= 1 ? host.index.Entry(index) : kNoArticle;
  }

  LineValues Values(std::string_view title) const {
    const BoardEntry& target = host.index.Board(board);
    return {.address = address,
            .title = title,
            .article_title = Article().Title.view(),
            .number = number,
            .id = target.BoardId.view(),
            .num = target.BoardNumber,
            .mail_command = setup.settings.MailCommand.view()};
  }

  void WriteResHeader() const {
    hda.WriteLine(ExpandHeader(setup.settings.Header.view(), Article(), address, number));
  }
};

bool ComposeNewPost(const Post& post) {
  Console& console = post.console;
  bool moved = post.index >= 1 && post.board >= 1 && post.Article().Board != post.board;
  const ComposeRow* row =
      FindHostRow(post.board == 0 ? NewMailRows() : NewBoardPostRows(), post.host.host_type);
  if (row != nullptr && !row->console_note.empty()) console.WriteLine(row->console_note);

  Title title = moved ? AskMovedTitle(console, post.host, post.Article().Board) : AskTitle(console);
  if (title.empty()) title = kNoTitle;
  if (!ConfirmTitle(console, title)) return false;

  WriteRow(post.hda, row, post.Values(title.view()));
  if (!post.setup.options.NoResHeader) {
    if (moved) post.WriteResHeader();
    WriteBodyMark(post.hda);
  }
  return true;
}

bool ComposeResponse(const Post& post) {
  const HostCode host_type = post.host.host_type;
  if (post.board == 0) {  // a mail reply: no title asked, no header, no body mark
    WriteRow(post.hda, FindHostRow(MailReplyRows(), host_type), post.Values({}));
    return true;
  }
  const ComposeRow* row = FindHostRow(BoardResponseRows(), host_type);
  Title title;
  if (row != nullptr && row->title != ResponseTitle::kNone) {
    post.console.WriteLine(kKeepTitleHint);
    title = AskTitle(post.console);
    if (title.empty()) title = DefaultResponseTitle(row->title, post.Article().Title.view());
  }
  WriteRow(post.hda, row, post.Values(title.view()));
  if (!post.setup.options.NoResHeader) {
    post.WriteResHeader();
    WriteBodyMark(post.hda);
  }
  return true;
}

// Bytes 0x80..0x9F mark the next byte as part of a double-byte character, so
// a "$" behind them is not a code.
bool SetsDoubleByteFlag(char c) {
  unsigned char b = bytes::U(c);
  return b >= 0x80 && b <= 0x9F;
}

}  // namespace

bool ComposePost(Console& console, const RunSetup& setup, const HostRun& host, std::int16_t index,
                 std::int16_t board, std::int32_t number, bool is_response, std::string_view text) {
  ShortText<255> address(text);
  TextWriter hda = TextWriter::Create(setup.files.TempHda.str());
  Post post{.console = console,
            .setup = setup,
            .host = host,
            .hda = hda,
            .index = index,
            .board = board,
            .number = number,
            .address = address.view()};
  bool composed = is_response ? ComposeResponse(post) : ComposeNewPost(post);
  hda.Close();
  return composed;
}

std::string ExpandHeader(std::string_view header, const ArticleEntry& article,
                         std::string_view address, std::int32_t number) {
  ShortText<kHeaderMax> out;
  bool double_byte = false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    char c = header[i];
    if (SetsDoubleByteFlag(c)) {
      out += std::string_view(&c, 1);
      double_byte = true;
      continue;
    }
    if (double_byte || c != '$') {
      out += std::string_view(&c, 1);
      double_byte = false;
      continue;
    }
    char code = i + 1 < header.size() ? header[i + 1] : '\0';
    switch (code) {
      case 'h': out += article.Handle.view(); break;
      case 'i': out += address; break;
      case 't': out += article.Title.view(); break;
      case 'm': out += "\r\n"; break;
      case 'n': out += std::to_string(number % 10000); break;
      case '$': out += "$"; break;
      default:  // not a code: the "$" stays and the next byte is read as usual
        out += "$";
        continue;
    }
    ++i;  // the code letter is used up
  }
  return out.str();
}
