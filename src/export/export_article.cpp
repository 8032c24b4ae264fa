/*
 * Gives index entries as UTF-8 records and article text as UTF-8 lines. The constructor counts
 * through the log once and keeps an offset per slot, so ReadText can seek to articles in any
 * order. Read and Board need only the index. ReadText works through one shared reader and line
 * buffer, so its callback must not start another ReadText.
 */
#include "export/export_article.h"

#include <algorithm>
#include <utility>

#include "reader/article_display.h"

namespace {

// Where each article of the table begins in the log: the log line of every
// slot, in the order of the log, is counted to in one pass.
std::vector<std::uint64_t> FindArticleStarts(const ArticleIndex& index, LineReader& log) {
  std::vector<std::pair<std::int32_t, int>> lines;  // (log line, slot)
  for (int slot = 1; slot <= index.ArticleCount; ++slot) lines.emplace_back(index.Entry(slot).LogLine, slot);
  // The reader only moves forward here, so slots are visited by log line, not by number.
  std::sort(lines.begin(), lines.end());
  std::vector<std::uint64_t> starts(static_cast<std::size_t>(index.ArticleCount) + 1, 0);
  std::int64_t at = 1;  // the line the reader stands at
  for (const auto& [line, slot] : lines) {
    if (line > at) {
      log.Skip(line - at);
      at = line;
    }
    starts[static_cast<std::size_t>(slot)] = log.Offset();
  }
  return starts;
}

}  // namespace

// Filling starts_ reads through reader_, which must therefore stay declared before it. The log is
// held by reference and must outlive this object.
ExportArticleReader::ExportArticleReader(const ExportLog& log)
    : log_(log),
      reader_(log.log_name, LineReader::LineEnds::kLog),
      starts_(FindArticleStarts(log.index, reader_)),
      line_(std::make_unique_for_overwrite<char[]>(Cp932Utf8Table::Room(LineReader::kLineMax))) {}

ExportBoard ExportArticleReader::Board(int number) {
  const BoardEntry& board = log_.index.Board(number);
  return ExportBoard{.number = number,
                     .id = to_utf8_.Utf8(board.BoardId),
                     .title = to_utf8_.Utf8(board.BoardTitle)};
}

ExportArticle ExportArticleReader::Read(int slot) {
  const ArticleEntry& entry = log_.index.Entry(slot);
  // The entry pointer leads into the index; the texts are copies.
  return ExportArticle{.slot = slot,
                       .entry = &entry,
                       .sender = to_utf8_.Utf8(entry.Sender),
                       .handle = to_utf8_.Utf8(entry.Handle),
                       .title = to_utf8_.Utf8(entry.Title),
                       .date = to_utf8_.Utf8(entry.Date),
                       .when = ParseLogDate(entry.Date),
                       .board = Board(entry.Board)};
}

void ExportArticleReader::ReadText(int slot, const std::function<void(std::string_view utf8)>& take) {
  const std::int32_t log_line = log_.index.Entry(slot).LogLine;
  reader_.Seek(starts_[static_cast<std::size_t>(slot)]);
  ReadArticleLinesHere(reader_, log_.host_type, log_line, [&](std::string_view line) {
    char* const utf8 = line_.get();
    const char* const end = to_utf8_.Convert(line, utf8);
    take(std::string_view(utf8, static_cast<std::size_t>(end - utf8)));
  });
}
