// orben-archive search: the articles that hold every word, newest first, one
// line each (or one JSON object a line), with a piece of the text around
// the first match.
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "archive/article_filter.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/search_terms.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_article.h"
#include "archive/thread_tree.h"
#include "platform/environment.h"

namespace {

constexpr std::string_view kUsage =
    R"(使い方: orben-archive search [--site 名前] [--host 文字] [--board ボード] [--handle ハンドル]
                            [--title 題名] [--since 日付] [--until 日付] [--limit 件数]
                            [--json] [語...]
  タイトル・ハンドル・本文に全部の語を含むアーティクルを、新しい順に表示します。
  "引用符" で囲んだ部分は書いたとおりに探します。英数字の大文字と小文字は区別しません。
  --board は番号か ID、--handle はハンドルか ID の一部、--title は題名の一部。
  日付は 1996-12-20、1996-12 か 1996 (--until はその日・月・年の終わりまで)。
  --limit は表示する件数 (初期値 100、0 で全部)。--json は一行に一つの JSON。
  見付かれば終了コード 0、見付からなければ 1。
)";

// The filter options are picked out of kFilterOptions by index, so an option added there reaches
// this command when it is listed here too.
constexpr KnownOption kOptions[] = {
    kDbOption,
    kFilterOptions[0], kFilterOptions[1], kFilterOptions[2], kFilterOptions[3],
    kFilterOptions[4], kFilterOptions[5], kFilterOptions[6],
    {.name = "--limit", .takes_value = true},
    {.name = "--json", .takes_value = false},
};

// Used when --limit is not given. The usage text above names the same number, so the two change
// together.
constexpr long kDefaultLimit = 100;
// The characters of the snippet before the match and in all.
constexpr std::size_t kBefore = 16;
// Counted from where the snippet begins, so kBefore is part of it: a match with 16 characters
// before it leaves 44 from its own start on.
constexpr std::size_t kSnippet = 60;

// "…" in UTF-8, for the texts of the archive (a plain literal is CP932).
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kNormal = "\x1b[m";

// Both forms select kArticleColumns, which ReadArticleRow reads back, and both put the highest id
// first, which is what the command calls newest. In the full-text form ?1 is the MATCH expression;
// the scan has no such parameter, so RunSearch binds it for the first form alone. The full-text
// row's rowid is the article's id, which is why the filter and the order can work on f.rowid.
std::string SelectSql(bool full_text) {
  const std::string columns = "SELECT " + std::string(kArticleColumns);
  if (full_text) {
    return columns + " FROM article_fts f JOIN article a ON a.id = f.rowid JOIN board b ON b.id = a.board"
                     " WHERE article_fts MATCH ?1 AND " + FilterCondition("f.rowid") +
           " ORDER BY f.rowid DESC";
  }
  return columns + " FROM " + std::string(kArticleTables) + " WHERE " + FilterCondition("a.id") +
         " ORDER BY a.id DESC";
}

// The article holds every term in its title, handle or text.
bool HoldsEveryTerm(const StoredArticle& article, const std::vector<SearchTerm>& terms) {
  // The terms need not share a field: one may stand in the title and the next in the text. With no
  // terms the answer is true.
  for (const SearchTerm& term : terms) {
    if (!FindTerm(article.title, term) && !FindTerm(article.handle, term) &&
        !FindTerm(article.text, term)) {
      return false;
    }
  }
  return true;
}

// A piece of the text: where it begins, the match in it (empty when no term
// stands in the text) and where it ends, in bytes of the text.
struct Snippet {
  std::size_t begin = 0;
  std::size_t match = 0;
  // 0 says that no term stands in the text. A real match cannot end at 0, as FindTerm never
  // matches an empty term.
  std::size_t match_end = 0;
  std::size_t end = 0;
};

// `count` characters back from `at`, or forward.
std::size_t Back(std::string_view text, std::size_t at, std::size_t count) {
  // UTF-8 continuation bytes (10xxxxxx) are passed without being counted, so the result is the
  // first byte of a character. In "あい" (6 bytes), one character back from 6 passes bytes 5 and 4
  // and stops at 3.
  while (at > 0 && count > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) --count;
  }
  return at;
}
std::size_t Forward(std::string_view text, std::size_t at, std::size_t count) {
  // Steps over a first byte and then its continuation bytes, so a piece cut here never splits a
  // character: in "あい", one character on from 0 is 3. Stops at the end of the text when fewer than
  // `count` are left.
  while (at < text.size() && count > 0) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    --count;
  }
  return at;
}

// The match shown is the one that stands earliest in the text, whatever the order the terms were
// typed in; of two at the same place the first typed wins.
Snippet FindSnippet(std::string_view text, const std::vector<SearchTerm>& terms) {
  std::optional<TermPlace> first;
  for (const SearchTerm& term : terms) {
    const std::optional<TermPlace> place = FindTerm(text, term);
    if (place && (!first || place->at < first->at)) first = place;
  }
  // The terms may all stand in the title or the handle, or there may be none; the piece is then
  // the opening of the text.
  if (!first) return Snippet{.begin = 0, .match = 0, .match_end = 0, .end = Forward(text, 0, kSnippet)};
  const std::size_t begin = Back(text, first->at, kBefore);
  const std::size_t match_end = first->at + first->size;
  // The end is never before the end of the match. In a long ASCII text with a match at 100 of 5
  // bytes, the piece runs from 84 to 144; a match of 80 bytes ends at 180, and so does the piece.
  return Snippet{.begin = begin,
                 .match = first->at,
                 .match_end = match_end,
                 .end = std::max(match_end, Forward(text, begin, kSnippet))};
}

// A piece of the text on one line: every run of blanks and line ends is
// one blank.
std::string Flattened(std::string_view text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    const bool is_blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    // Only the first blank of a run is kept, and as a space, so a line end cannot break the
    // one-line output. The ideographic space is not among the blanks and stays.
    if (is_blank && blank) continue;
    line += is_blank ? ' ' : c;
    blank = is_blank;
  }
  return line;
}

// The snippet as three pieces on one line: before the match, the match and
// after it, with "…" where the text goes on.
struct SnippetPieces {
  std::string before, match, after;
  std::string Joined() const { return before + match + after; }
};

SnippetPieces PiecesOf(std::string_view text, const Snippet& snippet) {
  SnippetPieces pieces{.before = std::string(snippet.begin > 0 ? kEllipsis : ""), .match = {}, .after = {}};
  // Without a match the border moves to the end of the snippet: all the text goes into `before`,
  // and `match` and `after` come out empty.
  const std::size_t match = snippet.match_end == 0 ? snippet.end : snippet.match;
  std::string before = Flattened(text.substr(snippet.begin, match - snippet.begin));
  // A blank where the cut fell would stand between "…" and the first word, or at the head of the
  // piece.
  if (!before.empty() && before.front() == ' ') before.erase(0, 1);
  pieces.before += before;
  pieces.match = Flattened(text.substr(match, snippet.match_end == 0 ? 0 : snippet.match_end - match));
  const std::size_t after = snippet.match_end == 0 ? snippet.end : snippet.match_end;
  pieces.after = Flattened(text.substr(after, snippet.end - after));
  while (!pieces.after.empty() && pieces.after.back() == ' ') pieces.after.pop_back();
  if (snippet.end < text.size()) pieces.after += kEllipsis;
  return pieces;
}

std::string BoardName(const StoredArticle& article) {
  return article.board_id.empty() ? std::to_string(article.board_number) : article.board_id;
}

// Prints one article at a time, as a line or as a JSON object, both from the same snippet. It
// keeps references to the run, the archive and the terms, which must outlive it.
class ResultPrinter {
 public:
  ResultPrinter(ArchiveRun& run, ArchiveDb& db, const std::vector<SearchTerm>& terms, bool json)
      : run_(run), db_(db), terms_(terms), json_(json), bold_(BoldWanted(run)) {}

  void Print(const StoredArticle& article) {
    const Snippet snippet = FindSnippet(article.text, terms_);
    if (json_) {
      PrintJson(article, snippet);
    } else {
      PrintLine(article, snippet);
    }
  }

 private:
  static bool BoldWanted(const ArchiveRun& run) {
    // Bold is for a terminal only, so piped output holds no escape sequences; a NO_COLOR that is
    // not empty turns it off as well.
    return run.out_is_terminal && run.env.Get("NO_COLOR").empty();
  }

  void PrintLine(const StoredArticle& article, const Snippet& snippet) {
    Printer& out = run_.out;
    out.Show(std::to_string(article.id) + "  " + ShownDate(article) + "  " + BoardName(article) +
             "  " + NumberText(article) + "  " + OneLine(article.handle) + "  " +
             OneLine(article.title) + "  ");
    const SnippetPieces pieces = PiecesOf(article.text, snippet);
    out.Show(pieces.before);
    // The escape sequences go out through Raw, apart from the archive's text, which goes through
    // Show. An empty match gets no sequences at all.
    if (bold_ && !pieces.match.empty()) {
      out.Raw(kBold);
      out.Show(pieces.match);
      out.Raw(kNormal);
    } else {
      out.Show(pieces.match);
    }
    out.Show(pieces.after);
    out.Say("\n");
  }

  // ordered_json writes the keys in the order they are set here. "note" is left out when it is 0,
  // while "parent" and "iso_date" are always there, as null when there is no value.
  void PrintJson(const StoredArticle& article, const Snippet& snippet) {
    const auto id_or_null = [](std::int64_t id) { return id != 0 ? nlohmann::ordered_json(id) : nullptr; };
    nlohmann::ordered_json line;
    line["id"] = article.id;
    line["site"] = article.site;
    line["host"] = article.host;
    line["board"] = article.board_number;
    line["board_id"] = article.board_id;
    line["board_title"] = article.board_title;
    line["number"] = article.shown_number;
    if (article.note != 0) line["note"] = article.note;
    line["handle"] = article.handle;
    line["sender"] = article.sender;
    line["title"] = article.title;
    line["date"] = article.date;
    line["iso_date"] = article.iso_date.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(article.iso_date);
    line["parent"] = id_or_null(article.parent);
    line["root"] = RootOf(db_, article);
    line["message_id"] = article.message_id;
    line["snippet"] = PiecesOf(article.text, snippet).Joined();
    // An indent of -1 keeps the object on one line, and line ends inside strings are escaped.
    // Japanese stays as UTF-8. Bytes that are not valid UTF-8 become U+FFFD; with the default
    // handler dump would throw on them.
    run_.out.Raw(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
  }

  ArchiveRun& run_;
  ArchiveDb& db_;
  const std::vector<SearchTerm>& terms_;
  bool json_;
  bool bold_;
};

// Nothing means a malformed number, which RunSearch reports as a usage error; a missing option
// gives the default instead.
std::optional<long> ReadLimit(const ParsedOptions& options) {
  const std::optional<std::string> text = options.Value("--limit");
  if (!text) return kDefaultLimit;
  // Nine digits at most (999999999) fit a long on every platform, so stol cannot throw. A sign, a
  // blank or an empty value is refused here.
  if (text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stol(*text);
}

// The options are checked before the archive is opened, so a usage error is reported whether or
// not there is an archive. An archive that does not open gives 1, the same code as no article
// found.
int RunSearch(ArchiveRun& run, const ParsedOptions& options) {
  std::string problem;
  const std::optional<ArticleFilter> filter = ReadFilter(options, problem);
  if (!filter) return UsageError(run, SearchCommand(), problem);
  const std::optional<long> limit = ReadLimit(options);
  if (!limit) return UsageError(run, SearchCommand(), "--limit の件数が違います。");
  std::string words;
  // The operands are joined and then split anew, so the shell's own quoting does not make a
  // phrase: the argument b c gives two terms, while "b c" with the double quotes still in it gives
  // one.
  for (const std::string& word : options.operands()) {
    words += (words.empty() ? "" : " ") + TypedText(word, options.charset());
  }
  const std::vector<SearchTerm> terms = ParseSearchWords(words);

  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;
  const std::string match = MatchExpression(terms);
  static const std::string full_text_sql = SelectSql(true);
  static const std::string scan_sql = SelectSql(false);
  // Without a token there is nothing to ask the index, so the articles that pass the filter are
  // scanned; that also serves a search with options and no words.
  SqliteStatement& statement = db->Statement(match.empty() ? scan_sql : full_text_sql);
  if (!match.empty()) statement.Bind(1, match);
  BindFilter(statement, *filter);

  // NeedsCheck is true for an empty list as well, where there is nothing to look for, hence the
  // first test.
  const bool check = !terms.empty() && NeedsCheck(terms);
  ResultPrinter printer(run, *db, terms, options.Has("--json"));
  StoredArticle article;
  long shown = 0;
  bool more = false;
  while (statement.Step()) {
    ReadArticleRow(statement, article);
    if (check && !HoldsEveryTerm(article, terms)) continue;
    // The limit is compared after the check, as the index may offer candidates that do not hold
    // the terms; a LIMIT in the SQL would count those too. Stopping at one hit beyond the limit
    // makes `more` exact: with --limit 2, a third hit sets it, while exactly two hits end the loop
    // without the notice.
    if (*limit != 0 && shown == *limit) {
      more = true;
      break;
    }
    printer.Print(article);
    ++shown;
  }
  // The loop may have stopped with rows left, so the statement is reset by hand.
  statement.Reset();
  // Flushed before the notice goes to the error stream, so that on a terminal the notice comes
  // after the results.
  run.out.Flush();
  if (more) {
    run.err.Say("orben-archive: 新しい順に " + std::to_string(shown) +
                " 件を表示しました。--limit 0 で全部を表示します。\n");
    run.err.Flush();
  }
  return shown > 0 ? 0 : 1;
}

}  // namespace

const ArchiveCommand& SearchCommand() {
  static constexpr ArchiveCommand kCommand{.name = "search",
                                           .summary = "タイトル・ハンドル・本文を全文検索します",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunSearch};
  return kCommand;
}
