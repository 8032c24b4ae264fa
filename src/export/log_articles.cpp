#include "export/log_articles.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

#include "export/article_fields.h"
#include "export/article_identity.h"
#include "export/mail_fields.h"
#include "index/article_index.h"
#include "index/finishing.h"
#include "parsers/host_kinds.h"
#include "parsers/host_log.h"
#include "platform/line_reader.h"
#include "reader/article_display.h"

namespace {

// The Number an entry answers, as the parser found it: a smaller number on
// its board; anything else (its own number, 0 for none, a later number)
// answers nothing.
std::int32_t ParentOf(const ArticleEntry& entry) {
  return entry.Answers > 0 && entry.Answers < entry.Number ? entry.Answers : 0;
}

}  // namespace

struct LogArticleReader::State {
  State(const std::string& log_path, const HostKind& host_kind, std::string_view site_name)
      : path(log_path), kind(host_kind), site(site_name.empty() ? kDefaultSite : site_name),
        index(std::make_unique<ArticleIndex>(ArticleIndex::kUnbounded)) {}

  std::string path;

  const HostKind& kind;
  std::string site;
  HostCode host_type = HostCode::None;
  std::unique_ptr<ArticleIndex> index;
  std::optional<LineReader> log;  // where the texts are read
  LogArticleCounts counts;
  SessionUser user;
  std::vector<std::uint64_t> starts;  // where each slot's article begins (slot 0 unused)
  std::vector<LogBoard> boards;       // by board number
  const LogBoard no_board{.number = ArticleIndex::kNoBoard, .id = {}, .title = {}, .key = "100"};
  std::vector<std::pair<ArticleKey, int>> slots_by_key;  // sorted
  std::vector<std::int32_t> parents;  // by slot
  std::vector<std::int32_t> roots;    // by slot
  int next_slot = 1;
  std::string uidl;
  std::optional<ArticleLines> text_lines;  // of the record handed over last

  void OpenTexts(off_t log_size);
  bool Fill(LogArticle& article);
  void ReadHead(LogArticle& article);

  void FindArticleStarts();
  void ListBoards();
  void FindRoots();
  int SlotOf(std::int16_t board, std::int32_t number) const;
  const LogBoard& BoardOf(std::int16_t number);
};

// Where each article of the table begins in the log: the log line of every
// slot, in the order of the log, is counted to in one pass. The lines before
// the first article are read for what they tell of the session's user.
void LogArticleReader::State::FindArticleStarts() {
  LineReader counted(path, LineReader::LineEnds::kLog);
  const int count = index->ArticleCount;
  std::vector<std::pair<std::int32_t, int>> lines;  // (log line, slot)
  lines.reserve(static_cast<std::size_t>(count));
  for (int slot = 1; slot <= count; ++slot) lines.emplace_back(index->Entry(slot).LogLine, slot);
  std::sort(lines.begin(), lines.end());
  starts.assign(static_cast<std::size_t>(count) + 1, 0);
  SessionUserReader session(host_type);
  std::int64_t at = 1;  // the line the reader stands at
  for (const auto& [line, slot] : lines) {
    if (line > at) {
      if (at == 1) {
        while (at < line && !counted.AtEnd()) {
          session.Feed(counted.Next(LineReader::kLineMax));
          ++at;
        }
      } else {
        counted.Skip(line - at);
      }
      at = line;
    }
    starts[static_cast<std::size_t>(slot)] = counted.Offset();
  }
  user = session.user();
}

void LogArticleReader::State::ListBoards() {
  boards.clear();
  for (std::int16_t n = 0; n < ArticleIndex::kBoards; ++n) {
    const BoardEntry& board = index->Board(n);
    LogBoard listed{.number = n,
                    .id = CleanBoardText(board.BoardId),
                    .title = CleanBoardText(board.BoardTitle),
                    .key = {}};
    listed.key = BoardKey(host_type, n, listed.id, listed.title);
    boards.push_back(std::move(listed));
  }
}

const LogBoard& LogArticleReader::State::BoardOf(std::int16_t number) {
  if (ArticleIndex::IsBoardNumber(number)) return boards[static_cast<std::size_t>(number)];
  return no_board;  // never for a live entry: the parsers keep only boards 0 to 99
}

int LogArticleReader::State::SlotOf(std::int16_t board, std::int32_t number) const {
  const ArticleKey key = KeyOf(board, number);
  auto at = std::lower_bound(slots_by_key.begin(), slots_by_key.end(), std::pair(key, 0));
  return at != slots_by_key.end() && at->first == key ? at->second : 0;
}

// The root of each article: up its parents as far as the log holds them;
// the parent of the topmost one found (not in the log) is the root, else
// that article itself. Every parent has a smaller number than its child, so
// the walk ends.
void LogArticleReader::State::FindRoots() {
  const int count = index->ArticleCount;
  slots_by_key.clear();
  parents.assign(static_cast<std::size_t>(count) + 1, 0);
  for (int slot = 1; slot <= count; ++slot) {
    const ArticleEntry& entry = index->Entry(slot);
    slots_by_key.emplace_back(KeyOf(entry.Board, entry.Number), slot);
    parents[static_cast<std::size_t>(slot)] = ParentOf(entry);
  }
  std::sort(slots_by_key.begin(), slots_by_key.end());
  roots.assign(static_cast<std::size_t>(count) + 1, 0);
  std::vector<bool> known(static_cast<std::size_t>(count) + 1, false);
  std::vector<int> walk;
  for (int slot = 1; slot <= count; ++slot) {
    walk.clear();
    std::int32_t root = 0;
    for (int at = slot;;) {
      if (known[static_cast<std::size_t>(at)]) {
        root = roots[static_cast<std::size_t>(at)];
        break;
      }
      walk.push_back(at);
      const std::int32_t parent = parents[static_cast<std::size_t>(at)];
      const int up = parent == 0 ? 0 : SlotOf(index->Entry(at).Board, parent);
      if (up == 0) {
        root = parent == 0 ? index->Entry(at).Number : parent;
        break;
      }
      at = up;
    }
    for (int s : walk) {
      roots[static_cast<std::size_t>(s)] = root;
      known[static_cast<std::size_t>(s)] = true;
    }
  }
}

LogArticleReader::LogArticleReader(const std::string& log_path, const HostKind& kind,
                                   std::string_view site)
    : state_(std::make_unique<State>(log_path, kind, site)) {
  State& s = *state_;
  const HostRunResult run = ReadHostRun(log_path, kind.code, kind.read, s.host_type, *s.index);
  s.counts = LogArticleCounts{.articles = s.index->ArticleCount,
                              .duplicates = run.finish.duplicates,
                              .posts = run.posts};
  s.FindArticleStarts();
  s.ListBoards();
  s.FindRoots();
  s.OpenTexts(run.log.size);
}

LogArticleReader::~LogArticleReader() = default;

HostCode LogArticleReader::host_type() const { return state_->host_type; }

const LogArticleCounts& LogArticleReader::counts() const { return state_->counts; }

std::vector<LogBoard> LogArticleReader::Boards() const {
  const State& s = *state_;
  std::vector<bool> listed(ArticleIndex::kBoards, false);
  for (int n = 0; n < ArticleIndex::kBoards; ++n) listed[static_cast<std::size_t>(n)] = s.index->Board(n).Known();
  for (int slot = 1; slot <= s.index->ArticleCount; ++slot) {
    const int board = s.index->Entry(slot).Board;
    if (ArticleIndex::IsBoardNumber(board)) listed[static_cast<std::size_t>(board)] = true;
  }
  std::vector<LogBoard> boards;
  for (int n = 0; n < ArticleIndex::kBoards; ++n) {
    if (listed[static_cast<std::size_t>(n)]) boards.push_back(s.boards[static_cast<std::size_t>(n)]);
  }
  return boards;
}

// Every text is read from where it begins, and every such seek fills the
// reader's buffer anew: the buffer is twice what an article takes on
// average (at least 4 KiB, at most the line reader's own size), so that a
// log of many short articles is not read many times over. Its first line,
// read at once, settles how the log's lines end, as it does for orben.
void LogArticleReader::State::OpenTexts(off_t log_size) {
  const std::uint64_t average = static_cast<std::uint64_t>(std::max<off_t>(log_size, 0)) /
                                static_cast<std::uint64_t>(std::max(index->ArticleCount, 1));
  const std::size_t buffer = std::clamp<std::uint64_t>(std::bit_ceil(2 * average + 1), 4 * 1024,
                                                       LineReader::kBufferSize);
  log.emplace(path, LineReader::LineEnds::kLog, LineReaderTuning{.buffer_size = buffer});
  log->Next(LineReader::kLineMax);
}

// The lines the fields are taken from: the first two, and an Internet
// mail's header to its end (an empty line), though not past kHeadMax lines.
constexpr int kHeadLines = 2;
constexpr int kHeadMax = 1000;

void LogArticleReader::State::ReadHead(LogArticle& article) {
  const bool whole_header = kOwnMailHeaders.Has(host_type);
  std::string_view line;
  for (int n = 1; n <= kHeadMax; ++n) {
    if (n > kHeadLines && !whole_header) return;
    if (!text_lines->Next(line)) return;
    article.text += line;
    article.text += "\r\n";
    if (whole_header && line.empty()) return;
  }
}

// The record of the next slot, with the head of its text.
bool LogArticleReader::State::Fill(LogArticle& article) {
  if (next_slot > index->ArticleCount) return false;
  const int slot = next_slot++;
  const ArticleEntry& entry = index->Entry(slot);
  article.site = site;
  article.kind = kind.code;
  article.host_type = host_type;
  article.slot = slot;
  article.board = BoardOf(entry.Board);
  article.number = entry.Number;
  SetShownNumber(article);
  article.sender.assign(entry.Sender.view());
  article.handle.assign(entry.Handle.view());
  article.title.assign(entry.Title.view());
  article.date.assign(entry.Date.view());
  article.parent = parents[static_cast<std::size_t>(slot)];
  article.root = roots[static_cast<std::size_t>(slot)];
  article.res_count = entry.ResCount;
  article.unread = entry.Unread;
  article.text.clear();
  log->Seek(starts[static_cast<std::size_t>(slot)]);
  text_lines.emplace(*log, host_type, entry.LogLine);
  ReadHead(article);
  article.mail = MailFields{};
  uidl.clear();
  if (kOwnMailHeaders.Has(host_type)) article.mail = ReadMailFields(article.text, uidl);
  CleanArticleFields(user, article);
  article.when = ParseLogDate(article.date);
  article.message_id = RecordMessageId(article, uidl);
  return true;
}

bool LogArticleReader::NextHead(LogArticle& article) { return state_->Fill(article); }

void LogArticleReader::ReadRestOfText(const std::function<void(std::string_view line)>& take) {
  State& s = *state_;
  if (!s.text_lines) return;
  for (std::string_view line; s.text_lines->Next(line);) take(line);
  s.text_lines.reset();
}

bool LogArticleReader::Next(LogArticle& article) {
  if (!state_->Fill(article)) return false;
  ReadRestOfText([&](std::string_view line) {
    article.text += line;
    article.text += "\r\n";
  });
  return true;
}

std::vector<std::string> LogArticleReader::References(const LogArticle& article) const {
  const State& s = *state_;
  std::vector<std::string> ids;
  if (article.slot < 1 || article.slot > s.index->ArticleCount) return ids;
  const std::int16_t board = s.index->Entry(article.slot).Board;
  std::int32_t parent = s.parents[static_cast<std::size_t>(article.slot)];
  bool root_named = false;
  while (parent != 0 && ids.size() < kReferencesKept) {
    ids.push_back(ArticleMessageId(s.site, s.kind.code, article.board.key, parent));
    root_named = parent == article.root;
    const int up = s.SlotOf(board, parent);
    parent = up == 0 ? 0 : s.parents[static_cast<std::size_t>(up)];
  }
  if (!ids.empty() && !root_named) {
    ids.push_back(ArticleMessageId(s.site, s.kind.code, article.board.key, article.root));
  }
  std::reverse(ids.begin(), ids.end());
  return ids;
}

LogArticleCounts ReadLogArticles(
    const std::string& log_path, const HostKind& kind, std::string_view site,
    const std::function<void(const LogArticle& article, std::span<const std::string> references)>&
        take) {
  LogArticleReader reader(log_path, kind, site);
  LogArticle article;
  while (reader.Next(article)) {
    const std::vector<std::string> references = reader.References(article);
    take(article, references);
  }
  return reader.counts();
}
