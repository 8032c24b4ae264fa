// The cleaning rules of the article fields, host by host:
//
//   BaseNote     title    of a base note, from its date line: what follows
//                         the category "Category 3:CHAT 12:1 " (the index
//                         takes fixed columns, which hold the category's
//                         end, "CHAT 12:1 夏の計画")
//   IRIS(彩)     handle   "[ゆうき]" without its brackets
//   彩姫         sender   "HM000012/" without the "/" that ends the id
//                handle   from the header line: what follows the "/" in its
//                         30-byte field, the padding dropped (the index cuts
//                         a handle that fills the field by a character)
//   絵理香Ｋ版   handle   from the article's first line: after the id on a
//                         message line ("96/12/24 21:30:05 USR01234 ゆうき"),
//                         between the brackets on a mail line
//                         ("(たろう )"); the index holds the id twice
//   BigModel     handle   the session user's, from the greeting before the
//                         first article, for the articles the user wrote (the
//                         log names no other handle; the index holds the id)
//   Internet     handle   a quoted display name without its quotes
//   every host   sender, handle and title without blanks (or full-width
//                blanks) at either end, nor a double-byte character cut in
//                half at the end (a field cut to its width); a date to the
//                minute without the bytes the layout puts after it (the
//                絵理香Ｋ版 mail list: "96/12/24 18:20 US")
#include "export/article_fields.h"

#include <vector>

#include "export/log_articles.h"
#include "platform/bytes.h"

namespace {

using enum HostCode;

constexpr std::string_view kFullWidthBlank = "　";

// The character starts of CP932 text: a lead byte with a byte after it is
// one character of two bytes, every other byte one of its own.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    starts.push_back(i);
    if (bytes::IsSjisLead(text[i]) && i + 1 < text.size()) ++i;
  }
  return starts;
}

bool IsBlankCharacter(std::string_view character) {
  return character == " " || character == kFullWidthBlank;
}

// Without the mark that opens it and the one that closes it, each where it
// stands: a field cut to its width may have lost its closing mark.
std::string_view WithoutMarks(std::string_view text, std::string_view open, std::string_view close) {
  if (bytes::Begins(text, open)) text.remove_prefix(open.size());
  if (bytes::Ends(text, close)) text.remove_suffix(close.size());
  return text;
}

// Line n (from 1) of a record's text, without its CR LF; empty past its end.
std::string_view TextLine(const LogArticle& article, int n) {
  std::string_view text = article.text;
  for (int k = 1; k < n; ++k) bytes::TakeLine(text);
  return bytes::TakeLine(text);
}

// A base note's article is its header line ("Basenote Info #00012 ..."), its
// date line and its text; the date line's category field is the board, the
// note and the place, each followed by a blank, and the title after them.
void BaseNoteTitle(const SessionUser&, LogArticle& article) {
  if (!bytes::Begins(TextLine(article, 1), "Basenote I")) return;
  const std::string_view date_line = TextLine(article, 2);
  if (!bytes::Is(date_line, 25, "Category ")) return;
  std::string_view rest = bytes::From(date_line, 34);
  for (int field = 0; field < 2; ++field) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return;
    rest.remove_prefix(blank + 1);
  }
  article.title = std::string(rest);
}

void IrisHandle(const SessionUser&, LogArticle& article) {
  article.handle = std::string(WithoutMarks(TrimmedField(article.handle), "[", "]"));
}

void HimeSender(const SessionUser&, LogArticle& article) {
  std::string_view sender = TrimmedField(article.sender);
  if (bytes::Ends(sender, "/")) sender.remove_suffix(1);
  article.sender = std::string(sender);
}

// The header line is the article's second ("MsgNo.01234", blanks, the
// 30-byte field from 22: sender id, "/", handle).
void HimeHandle(const SessionUser&, LogArticle& article) {
  const std::string_view header = TextLine(article, 2);
  if (!bytes::Begins(header, "MsgNo.")) return;
  const std::string_view field = bytes::At(header, 22, 30);
  const std::size_t slash = bytes::Pos(field, '/');
  if (slash == 0) return;
  article.handle = std::string(field.substr(slash));
}

// The article begins at its message line or mail line.
void ErikaHandle(const SessionUser&, LogArticle& article) {
  const std::string_view line = TextLine(article, 1);
  const bool mail_line = bytes::ByteIs(line, 8, '/') && bytes::ByteIs(line, 11, '/') &&
                         (bytes::ByteIs(line, 30, '(') || bytes::ByteIs(line, 31, '('));
  if (mail_line) {
    const std::size_t open = bytes::Pos(line, '(');
    const std::size_t close = line.find(')', open);
    if (close != std::string_view::npos) article.handle = std::string(line.substr(open, close - open));
    return;
  }
  const bool message_line = bytes::ByteIs(line, 3, '/') && bytes::ByteIs(line, 6, '/') &&
                            bytes::ByteIs(line, 27, ' ');
  if (message_line && line.size() > 27) article.handle = std::string(bytes::From(line, 28));
}

void SessionUserHandle(const SessionUser& user, LogArticle& article) {
  if (!user.handle.empty() && TrimmedField(article.sender) == user.id) article.handle = user.handle;
}

void MailHandle(const SessionUser&, LogArticle& article) {
  article.handle = std::string(WithoutMarks(TrimmedField(article.handle), "\"", "\""));
}

constexpr FieldRule kFieldRules[] = {
    {.hosts = {BNS}, .what = "base note title from its date line", .clean = BaseNoteTitle},
    {.hosts = {IRIS}, .what = "handle without its brackets", .clean = IrisHandle},
    {.hosts = {HIME}, .what = "sender without its slash", .clean = HimeSender},
    {.hosts = {HIME}, .what = "handle from the header line", .clean = HimeHandle},
    {.hosts = {ERIK}, .what = "handle from the message or mail line", .clean = ErikaHandle},
    {.hosts = {BIGM}, .what = "handle of the session user", .clean = SessionUserHandle},
    {.hosts = {MAIL}, .what = "display name without its quotes", .clean = MailHandle},
};

constexpr SessionUserLines kSessionUserLines[] = {
    {.hosts = {BIGM}, .id_line = "ＩＤ：", .greeting = "ようこそ ", .greeting_end = " さん"},
};

// A date to the minute is 14 bytes; the index keeps 17 from its place.
std::string_view DateAsWritten(std::string_view date) {
  const bool to_the_minute = date.size() > 14 && date[14] != ':' && date[2] == '/' && date[11] == ':';
  return to_the_minute ? date.substr(0, 14) : date;
}

}  // namespace

std::string_view TrimmedField(std::string_view text) {
  std::vector<std::size_t> starts = CharacterStarts(text);
  starts.push_back(text.size());
  // Character k is the bytes from starts[k] up to starts[k + 1].
  const auto character = [&](std::size_t k) {
    return text.substr(starts[k], starts[k + 1] - starts[k]);
  };
  std::size_t first = 0;
  std::size_t count = starts.size() - 1;
  if (count > 0 && character(count - 1).size() == 1 && bytes::IsSjisLead(text.back())) --count;
  while (first < count && IsBlankCharacter(character(first))) ++first;
  while (count > first && IsBlankCharacter(character(count - 1))) --count;
  return text.substr(starts[first], starts[count] - starts[first]);
}

std::string CleanBoardText(std::string_view text) { return std::string(TrimmedField(text)); }

std::span<const FieldRule> FieldRules() { return kFieldRules; }

std::span<const SessionUserLines> SessionUserRows() { return kSessionUserLines; }

void SessionUserReader::Feed(std::string_view line) {
  for (const SessionUserLines& row : kSessionUserLines) {
    if (!row.hosts.Has(host_type_)) continue;
    if (user_.id.empty() && bytes::Begins(line, row.id_line)) {
      user_.id = std::string(TrimmedField(line.substr(row.id_line.size())));
    }
    if (!user_.id.empty() && user_.handle.empty() && bytes::Begins(line, row.greeting) &&
        bytes::Ends(line, row.greeting_end) &&
        line.size() > row.greeting.size() + row.greeting_end.size()) {
      user_.handle = std::string(TrimmedField(line.substr(
          row.greeting.size(), line.size() - row.greeting.size() - row.greeting_end.size())));
    }
  }
}

void CleanArticleFields(const SessionUser& user, LogArticle& article) {
  for (const FieldRule& rule : kFieldRules) {
    if (rule.hosts.Has(article.host_type)) rule.clean(user, article);
  }
  for (std::string* field : {&article.sender, &article.handle, &article.title}) {
    const std::string_view trimmed = TrimmedField(*field);
    if (trimmed.size() != field->size()) *field = std::string(trimmed);
  }
  const std::string_view date = DateAsWritten(article.date);
  if (date.size() != article.date.size()) article.date.resize(date.size());
}
