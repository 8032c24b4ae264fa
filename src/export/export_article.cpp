/*
 * Builds UTF-8 articles from a log whose index is already filled: the fields come from the index
 * entry, the text from one LineReader shared by successive reads.
 */
#include "export/export_article.h"

#include "reader/article_display.h"

// Keeps a reference to the log, which must therefore outlive the reader.
ExportArticleReader::ExportArticleReader(const ExportLog& log)
    : log_(log), reader_(log.log_name, LineReader::LineEnds::kLog) {}

ExportBoard ExportArticleReader::Board(int number) {
  const BoardEntry& board = log_.index.Board(number);
  return ExportBoard{.number = number, .id = Utf8(board.BoardId), .title = Utf8(board.BoardTitle)};
}

ExportArticle ExportArticleReader::Read(int slot) {
  // The article keeps this entry's address, so it must not be used after the log's index is gone.
  const ArticleEntry& entry = log_.index.Entry(slot);
  ExportArticle article{.slot = slot,
                        .entry = &entry,
                        .sender = Utf8(entry.Sender),
                        .handle = Utf8(entry.Handle),
                        .title = Utf8(entry.Title),
                        .date = Utf8(entry.Date),
                        .when = ParseLogDate(entry.Date),
                        .board = Board(entry.Board),
                        .text = {}};
  ReadArticleLines(reader_, log_.host_type, entry.LogLine,
                   [&](std::string_view line) { article.text.push_back(Utf8(line)); });
  return article;
}
