// orben-archive html: the archive, or what the filters select, as a static
// web site in a folder (site_build.h). A second run writes again only the
// pages that changed and removes those of articles no longer selected; at
// the end one line tells the pages written, kept and removed. While it
// works, and standard error is a terminal, a line there shows the pages
// done.
#include "archive/article_filter.h"
#include "archive/command.h"
#include "archive/printer.h"
#include "archive/site_build.h"
#include "platform/clock.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kUsage =
    R"(使い方: orben-archive html [--site 名前] [--host 文字] [--board ボード] [--handle ハンドル]
                          [--title 題名] [--since 日付] [--until 日付] フォルダ
  アーカイブ (またはフィルタで選んだアーティクル) をウェブサイトにしてフォルダに書きます。
  フォルダの index.html をブラウザで開いて下さい (file:// でもウェブサーバでも読めます)。
  二度目からは変わったページだけを書き、選ばれなくなったアーティクルのページを消します。
  フィルタは search と同じです。フォルダは空か、html で作ったものにして下さい。
)";

constexpr KnownOption kOptions[] = {
    kDbOption,
    kFilterOptions[0], kFilterOptions[1], kFilterOptions[2], kFilterOptions[3],
    kFilterOptions[4], kFilterOptions[5], kFilterOptions[6],
};

// The line on standard error while the pages are written (a terminal only).
class PageProgress {
 public:
  PageProgress(Printer& err, bool shown) : err_(err), shown_(shown) {}
  ~PageProgress() { Clear(); }
  PageProgress(const PageProgress&) = delete;
  PageProgress& operator=(const PageProgress&) = delete;

  // Writes the line anew at most five times a second.
  void Page(std::int64_t done, std::int64_t all) {
    if (!shown_) return;
    const double now = MonotonicSeconds();
    if (now - last_ < 0.2) return;
    last_ = now;
    err_.Raw("\r\x1b[K");
    err_.Say("ページ " + std::to_string(done) + "/" + std::to_string(all));
    err_.Flush();
  }
  void Clear() {
    if (!shown_ || last_ == 0) return;
    last_ = 0;
    try {
      err_.Raw("\r\x1b[K");
      err_.Flush();
    } catch (const RuntimeError&) {
      // standard error is gone: nothing to take away
    }
  }

 private:
  Printer& err_;
  bool shown_;
  double last_ = 0;
};

// The filters as typed, for the site's index ("--board CHAT --since 1996-12").
std::string FiltersText(const ParsedOptions& options) {
  std::string text;
  for (const KnownOption& option : kFilterOptions) {
    const std::optional<std::string> value = options.Text(option.name);
    if (!value) continue;
    text += (text.empty() ? "" : " ") + std::string(option.name) + " " + *value;
  }
  return text;
}

void Refuse(ArchiveRun& run, const std::string& dir, std::string_view why) {
  SayProblem(run.err, TypedText(dir, run.out.charset()), why);
}

int RunHtml(ArchiveRun& run, const ParsedOptions& options) {
  std::string problem;
  const std::optional<ArticleFilter> filter = ReadFilter(options, problem);
  if (!filter) return UsageError(run, HtmlCommand(), problem);
  if (options.operands().size() != 1) return UsageError(run, HtmlCommand(), "フォルダを一つ指定して下さい。");
  const std::string& dir = options.operands()[0];
  switch (LookAtSiteFolder(dir)) {
    case SiteFolder::kSite:
    case SiteFolder::kEmpty:
      break;
    case SiteFolder::kForeign:
      Refuse(run, dir,
             " には orben-archive html のサイトでないファイルがあります。空のフォルダか、html で作った"
             "フォルダを指定して下さい。");
      return 1;
    case SiteFolder::kNotAFolder:
      Refuse(run, dir, " はフォルダではありません。");
      return 1;
  }
  const std::unique_ptr<ArchiveDb> db = OpenArchive(run, options, ArchiveDb::Access::kRead);
  if (!db) return 1;
  PageProgress progress(run.err, run.err_is_terminal);
  const SiteCounts counts = BuildSite(*db, *filter, FiltersText(options), dir,
                                      [&progress](std::int64_t done, std::int64_t all) { progress.Page(done, all); });
  progress.Clear();
  Printer& out = run.out;
  out.Show(TypedText(dir, out.charset()));
  out.Say(": ページを " + std::to_string(counts.written) + " 書き、" + std::to_string(counts.kept) +
          " はそのまま、" + std::to_string(counts.removed) + " を消しました (アーティクル " +
          std::to_string(counts.articles) + " 件、新しいアーティクル " + std::to_string(counts.new_articles) +
          " 件)。\n");
  out.Flush();
  return 0;
}

}  // namespace

const ArchiveCommand& HtmlCommand() {
  static constexpr ArchiveCommand kCommand{.name = "html",
                                           .summary = "アーカイブをウェブサイトにします",
                                           .usage = kUsage,
                                           .options = kOptions,
                                           .run = RunHtml};
  return kCommand;
}
