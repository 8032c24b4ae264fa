// The article display. The index keeps only the log line an article begins
// at, so showing an article means reading the log again from its first line
// up to that line and copying from there until the host's end-of-article
// line: the next message's header, a host prompt or menu line, an end banner,
// or the end of the log (whose last line is never copied). The copy goes to
// temp.002 as it stands and to temp.000 quoted with ">".
//
// Where an article ends depends on the host kind; every host's rules are rows
// of one table below, keyed by HostType. A line ends the article when any row
// whose hosts include the run's HostType (or a row for every host) applies.
#include "reader/article_display.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <span>

#include "parsers/host_log.h"
#include "parsers/netcook_parser.h"
#include "platform/bytes.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "session/file_names.h"

namespace {

// Every line of an article is tested by these, and most differ from every
// text in its first byte: that byte is compared before the whole text.
bool BeginsWithAny(std::string_view line, std::initializer_list<std::string_view> heads) {
  if (line.empty()) return false;
  for (std::string_view head : heads) {
    if (line[0] == head[0] && bytes::Begins(line, head)) return true;
  }
  return false;
}

bool HoldsAnyAt(std::string_view line, std::size_t p, std::initializer_list<std::string_view> texts) {
  if (line.size() < p) return false;
  for (std::string_view text : texts) {
    if (line[p - 1] == text[0] && bytes::Is(line, p, text)) return true;
  }
  return false;
}

// KTBBS, KTCBBS and the BaseNote System: the search, skip and delete
// messages in column 50, and the next message header or a host banner.
bool EndsKtFamily(std::string_view line) {
  return HoldsAnyAt(line, 50, {"検索中", "未読なし", "スキップ", "Skipped.", "No messa"}) ||
         BeginsWithAny(line, {"削除しま", "[RET]:ne", "BMAIL (", "検索終了", "***** 今", "*CH",
                              "Private Me", "Message  #"});
}

// The BaseNote System: the note index heading and short "00nn: " list lines.
bool EndsBaseNote(std::string_view line) {
  if (bytes::Begins(line, "Basenote I")) return true;
  return bytes::Begins(line, "00") && bytes::Is(line, 5, ": ") && line.size() < 50;
}

// IRIS(彩) and 彩姫: the end-of-message banner.
bool EndsIrisFamily(std::string_view line) {
  return bytes::Begins(line, "---< メッセージ終了 >---");
}

// ネットクック: the end-of-reading banner.
bool EndsNetCook(std::string_view line) { return line == "==== 読み終わりました ===="; }

// Every host: the ネットクック separator of nine "-" with tabs between them.
bool EndsTabRule(std::string_view line) { return line == kNetCookSeparator; }

// KTXmmm and mmmUP: the next note or mail header, their prompts, and short
// lines in angle brackets.
bool EndsMm(std::string_view line) {
  if (BeginsWithAny(line, {"Note ", "OPEN>", "READMAIL)", "Number :"})) return true;
  return bytes::Begins(line, "<") && bytes::Ends(line, ">") && line.size() < 20;
}

// KTCBBS: its end-of-reading and command prompts.
bool EndsKtc(std::string_view line) {
  return BeginsWithAny(line, {"読み終わり", "全指定ボー", "command (?"});
}

// BigModel: the list headings, the delete prompt and quoted command lines.
bool EndsBigModel(std::string_view line) {
  if (BeginsWithAny(line, {"-NUM-  -R.", " -No-  -登", "削除します"})) return true;
  return bytes::Begins(line, "\";") && line.find("\"/\"") != std::string_view::npos;
}

// 絵理香Ｋ版 writes the date line of a message in four layouts; each is told
// by the bytes at a few fixed positions.
struct Mark {
  std::size_t at = 0;  // 0: unused
  char byte = 0;
};
struct DateShape {
  std::array<Mark, 7> marks;
};

constexpr std::array kErikaDateShapes = {
    DateShape{.marks = {{{13, '/'}, {16, '/'}, {22, ':'}}}},
    DateShape{.marks = {{{11, '/'}, {14, '/'}, {20, ':'}}}},
    DateShape{.marks = {{{3, '/'}, {6, '/'}, {12, ':'}, {15, ':'}, {9, ' '}, {18, ' '}, {27, ' '}}}},
    DateShape{.marks = {{{8, '/'}, {11, '/'}, {17, ':'}, {30, '('}, {38, ')'}}}},
};

bool HasShape(std::string_view line, const DateShape& shape) {
  for (const Mark& mark : shape.marks) {
    if (mark.at != 0 && !bytes::ByteIs(line, mark.at, mark.byte)) return false;
  }
  return true;
}

bool EndsErika(std::string_view line) {
  for (const DateShape& shape : kErikaDateShapes) {
    if (HasShape(line, shape)) return true;
  }
  return BeginsWithAny(line, {"メールを削", "BRN>", "MR>", "(BJ", "(BD", "MAIN> [?]=MENU  -->",
                              "すべての掲示板を検索", "メールを削除しますか"});
}

// Internet mail: the header lines that open the next message.
bool EndsMail(std::string_view line) { return BeginsWithAny(line, {"Received: ", "Return-Pat"}); }

using enum HostCode;
constexpr std::array kEndRules = {
    EndRule{.hosts = {KT, KTC, BNS}, .ends = EndsKtFamily},
    EndRule{.hosts = {BNS}, .ends = EndsBaseNote},
    EndRule{.hosts = {IRIS, HIME}, .ends = EndsIrisFamily},
    EndRule{.hosts = {NC}, .ends = EndsNetCook},
    EndRule{.hosts = HostSet::Every(), .ends = EndsTabRule},
    EndRule{.hosts = {mmKN, mmKS, mmUN, mmUS}, .ends = EndsMm},
    EndRule{.hosts = {KTC}, .ends = EndsKtc},
    EndRule{.hosts = {BIGM}, .ends = EndsBigModel},
    EndRule{.hosts = {ERIK}, .ends = EndsErika},
    EndRule{.hosts = {MAIL}, .ends = EndsMail},
};

void CopyLine(TextWriter& quoted, TextWriter& plain, std::string_view line) {
  quoted.WriteLine(QuoteLine(line));
  plain.WriteLine(line);
}

}  // namespace

std::string QuoteLine(std::string_view line) {
  std::string quoted = ">";
  quoted.append(line.substr(0, LineReader::kLineMax - 1));
  return quoted;
}

std::span<const EndRule> EndRules() { return kEndRules; }

bool EndsArticle(HostCode host_type, std::string_view line) {
  for (const EndRule& rule : kEndRules) {
    if (rule.hosts.Has(host_type) && rule.ends(line)) return true;
  }
  return false;
}

void ReadArticleLines(LineReader& log, HostCode host_type, std::int32_t log_line,
                      const std::function<void(std::string_view line)>& take) {
  log.Seek(0);
  if (log_line >= 1) log.Skip(log_line - 1);
  ArticleLines lines(log, host_type, log_line);
  for (std::string_view line; lines.Next(line);) take(line);
}

bool ArticleLines::Next(std::string_view& line) {
  if (done_) return false;
  if (first_) {
    // The article's first line is handed over whatever it holds (it is often
    // a header that would end an article). A LogLine of 0 (a header on the
    // log's very first line) gives an empty first line and the copy from
    // line 1 on.
    first_ = false;
    line = log_line_ >= 1 ? log_.Next(LineReader::kLineMax) : std::string_view();
    return true;
  }
  // Reading past the end gives empty lines with AtEnd() set, so this ends.
  line = log_.Next(LineReader::kLineMax);
  done_ = log_.AtEnd() || EndsArticle(host_type_, line);
  return !done_;
}

void ExtractArticle(const FileNames& files, const HostRun& host, LineReader& log,
                    ReaderState& state) {
  const ArticleEntry& entry = host.index.Entry(state.CurrentArticle);
  TextWriter quoted = TextWriter::Create(files.Temp000.str());
  TextWriter plain = TextWriter::Create(files.Temp002.str());
  state.SkipBackward = false;
  ReadArticleLines(log, host.host_type, entry.LogLine,
                   [&](std::string_view line) { CopyLine(quoted, plain, line); });
  quoted.Close();
  plain.Close();
}
