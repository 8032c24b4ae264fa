// orben-archive export: the archive, or what the filters select, as an
// mbox or JSON lines, written as it goes.
#include "archive/article_filter.h"
#include "archive/command.h"

namespace {

constexpr std::string_view kUsage =
    R"(使い方: orben-archive export --format mbox|json [--site 名前] [--host 文字] [--board ボード]
                            [--handle ハンドル] [--title 題名] [--since 日付] [--until 日付]
  アーカイブ (またはフィルタで選んだアーティクル) を mbox か JSON で標準出力に書き出します。
)";

constexpr OptionSpec kOptions[] = {
    kDbOption,
    {.name = "--format", .takes_value = true},
    kFilterOptions[0], kFilterOptions[1], kFilterOptions[2], kFilterOptions[3],
    kFilterOptions[4], kFilterOptions[5], kFilterOptions[6],
};

int RunExport(ArchiveRun& run, const ParsedOptions&) {
  return UsageError(run, ExportCommand(), "まだありません。");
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
