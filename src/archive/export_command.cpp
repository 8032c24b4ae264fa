// orben-archive export: the archive, or what the filters select, as an mbox
// or a JSON document, through the same writers as orben --export, oldest
// article first, one article at a time (memory does not grow with the
// archive). Every article keeps the Message-ID the archive gave it (stable
// across logs and runs); In-Reply-To names its parent, References the chain
// from its thread's root, as the archive holds them, across logs.
#include <memory>

#include "archive/article_filter.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/sqlite_connection.h"
#include "archive/stored_article.h"
#include "archive/stored_text.h"
#include "export/json_writer.h"
#include "export/mbox_writer.h"
#include "parsers/host_kinds.h"
#include "platform/utf8_console.h"

namespace {

constexpr std::string_view kUsage =
    R"(使い方: orben-archive export --format mbox|json [--site 名前] [--host 文字] [--board ボード]
                            [--handle ハンドル] [--title 題名] [--since 日付] [--until 日付]
  アーカイブ (またはフィルタで選んだアーティクル) を古い順に mbox か JSON で標準出力に
  書き出します (UTF-8)。Message-ID はどのログから加えても同じで、In-Reply-To はレス元、
  References はスレッドの元からの並びです。
)";

constexpr KnownOption kOptions[] = {
    kDbOption,
    {.name = "--format", .takes_value = true},
    kFilterOptions[0], kFilterOptions[1], kFilterOptions[2], kFilterOptions[3],
    kFilterOptions[4], kFilterOptions[5], kFilterOptions[6],
};

// The articles selected, with the log's own bytes where the archive keeps them.
std::string SelectSql() {
  return "SELECT " + std::string(kArticleColumns) +
         ", a.sender_cp932, a.handle_cp932, a.title_cp932, a.text_cp932 FROM " +
         std::string(kArticleTables) + " WHERE " + FilterCondition("a.id") + " ORDER BY a.id";
}
constexpr int kFirstBytesColumn = 25;

// The boards of the articles selected.
std::string BoardsSql() {
  return "SELECT b.number, b.board_id, b.title, b.key FROM board b WHERE b.id IN (SELECT a.board FROM " +
         std::string(kArticleTables) + " WHERE " + FilterCondition("a.id") +
         ") ORDER BY b.site, b.kind, b.number, b.key";
}

HostCode CodeNamed(std::string_view text) {
  for (HostCode code : kFinalHostCodes) {
    if (CodeText(code) == text) return code;
  }
  return HostCode::None;
}

HostCode KindOfLetter(std::string_view letter) {
  const HostKind* kind = letter.size() == 1 ? FindHostKind(letter[0]) : nullptr;
  return kind != nullptr ? kind->code : HostCode::None;
}

// The records the writers take, made from the archive's rows: the texts
// back in CP932 (the log's own bytes where the archive keeps them).
class RecordMaker {
 public:
  explicit RecordMaker(ArchiveDb& db) : db_(db) {}

  // Fills `record` and `references` from the row at hand of the select.
  void Make(const SqliteStatement& row, LogArticle& record, std::vector<std::string>& references) {
    ReadArticleRow(row, article_);
    record.site = Cp932(article_.site);
    record.kind = KindOfLetter(article_.kind);
    record.host_type = CodeNamed(article_.host);
    ++record.slot;
    record.board = LogBoard{.number = static_cast<std::int16_t>(article_.board_number),
                            .id = Cp932(article_.board_id),
                            .title = Cp932(article_.board_title),
                            .key = article_.board_key};
    record.number = article_.number;
    record.note = article_.note;
    record.shown_number = article_.shown_number;
    record.sender = Original(row, 0, article_.sender);
    record.handle = Original(row, 1, article_.handle);
    record.title = Original(row, 2, article_.title);
    record.date = Cp932(article_.date);
    record.when = ParseLogDate(record.date);
    record.message_id = article_.message_id;
    record.mail = MailFields{.message_id = article_.kind == "N" ? article_.message_id : std::string(),
                             .to = Cp932(article_.mail_to),
                             .cc = Cp932(article_.mail_cc),
                             .in_reply_to = {},
                             .references = {}};
    record.res_count = 0;
    record.unread = false;
    record.text = row.IsNull(kFirstBytesColumn + 3) ? Cp932Lines(to_cp932_, article_.text)
                                                    : std::string(row.Text(kFirstBytesColumn + 3));
    const std::vector<StoredArticle> above = ThreadAbove(db_, article_);
    references.clear();
    NamedAboveTheTop(above.empty() ? article_ : above.front(), references);
    for (const StoredArticle& up : above) references.push_back(up.message_id);
    record.parent = above.empty() ? 0 : above.back().number;
    record.root = above.empty() ? article_.number : above.front().number;
    record.mail.in_reply_to = references.empty() ? std::string() : references.back();
  }

 private:
  // A response at the top of what the archive holds of its thread still
  // names the parent its log gave it, and that log's root, which the
  // archive lacks: mail readers thread on them all the same.
  static void NamedAboveTheTop(const StoredArticle& top, std::vector<std::string>& references) {
    if (top.parent != 0 || top.parent_message_id.empty()) return;
    if (!top.root_message_id.empty() && top.root_message_id != top.parent_message_id &&
        top.root_message_id != top.message_id) {
      references.push_back(top.root_message_id);
    }
    references.push_back(top.parent_message_id);
  }
  std::string Cp932(std::string_view utf8) { return Utf8ToCp932(to_cp932_, utf8); }
  std::string Original(const SqliteStatement& row, int column, std::string_view utf8) {
    if (row.IsNull(kFirstBytesColumn + column)) return Cp932(utf8);
    return std::string(row.Text(kFirstBytesColumn + column));
  }

  ArchiveDb& db_;
  IconvConverter to_cp932_{"CP932", "UTF-8"};
  StoredArticle article_;
};

std::vector<LogBoard> SelectedBoards(ArchiveDb& db, const ArticleFilter& filter) {
  static const std::string sql = BoardsSql();
  SqliteStatement& statement = db.Statement(sql);
  BindFilter(statement, filter);
  IconvConverter to_cp932("CP932", "UTF-8");
  std::vector<LogBoard> boards;
  while (statement.Step()) {
    boards.push_back(LogBoard{.number = static_cast<std::int16_t>(statement.Int(0)),
                              .id = Utf8ToCp932(to_cp932, statement.Text(1)),
                              .title = Utf8ToCp932(to_cp932, statement.Text(2)),
                              .key = std::string(statement.Text(3))});
  }
  statement.Reset();
  return boards;
}

int RunExport(ArchiveRun& run, const ParsedOptions& options) {
  const std::optional<std::string> format = options.Value("--format");
  if (!format || (*format != "mbox" && *format != "json")) {
    return UsageError(run, ExportCommand(), "--format は mbox か json です。");
  }
  std::string problem;
  const std::optional<ArticleFilter> filter = ReadFilter(options, problem);
  if (!filter) return UsageError(run, ExportCommand(), problem);
  if (!options.operands().empty()) return UsageError(run, ExportCommand(), "引数が多すぎます。");
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;

  ExportOutput& out = run.out.output();
  std::unique_ptr<ExportWriter> writer;
  if (*format == "mbox") {
    writer = std::make_unique<MboxWriter>(out);
  } else {
    writer = std::make_unique<JsonWriter>(
        JsonDocumentHead{.host = filter->kind.value_or(""),
                         .site = filter->site.value_or(""),
                         .log = std::nullopt,
                         .boards = SelectedBoards(*db, *filter)},
        out);
  }
  static const std::string sql = SelectSql();
  SqliteStatement& statement = db->Statement(sql);
  BindFilter(statement, *filter);
  RecordMaker maker(*db);
  LogArticle record;
  std::vector<std::string> references;
  while (statement.Step()) {
    maker.Make(statement, record, references);
    writer->Write(record, references);
  }
  statement.Reset();
  writer->Finish();
  out.Flush();
  return 0;
}

}  // namespace

const ArchiveCommand& ExportCommand() {
  static constexpr ArchiveCommand kCommand{.name = "export",
                                           .summary = "アーカイブを mbox か JSON で書き出します",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunExport};
  return kCommand;
}
