// The document reads:
//
//   {"host": "KT", "site": "bbs", "log": "ktbbs.log",
//    "boards": [{"number": 2, "key": "2", "id": "CHAT", "title": "雑談ボード"}, ...],
//    "articles": [{"slot": 1, "host": "KT", "site": "bbs", "board": 2,
//                  "number": 1233, "note": 0, "shown_number": 1233,
//                  "parent": 1231, "root": 1230, "res_count": 3,
//                  "unread": true, "sender": "USR00012", "handle": "みずき",
//                  "title": "Re(1231) 今日の天気", "date": "96/12/21 12:03:55",
//                  "iso_date": "1996-12-21T12:03:55+09:00",
//                  "message_id": "<1233.2@kt.bbs.invalid>",
//                  "in_reply_to": "<1231.2@kt.bbs.invalid>",
//                  "references": ["<1230.2@kt.bbs.invalid>", "<1231.2@kt.bbs.invalid>"],
//                  "to": "", "cc": "",
//                  "text": ["Message  #1233 is from: USR00012 みずき", ...]}, ...]}
//
// "log" is left out when the document holds no one log; "iso_date" is null
// for an article whose date is not a real date (the reset date of an
// article whose host wrote none), "in_reply_to" for a root; "to" and "cc"
// are the Internet mail's own (empty elsewhere). Every member and every element
// of an array stands on a line of its own, indented by two blanks a level
// ("  \"key\": value"), the elements after a "[" that ends its line, and an
// empty array is "[]".
#include "export/json_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// The bytes a JSON string cannot hold as they stand.
bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// False when none of the eight bytes at `p` needs an escape; true when one
// may (a byte right after one that does may be taken for one too).
bool MayNeedEscape(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  const auto zero_byte = [&](std::uint64_t v) { return (v - kOnes) & ~v & kHighBits; };
  const std::uint64_t below_blank = (word - 0x20 * kOnes) & ~word & kHighBits;
  return (below_blank | zero_byte(word ^ ('"' * kOnes)) | zero_byte(word ^ ('\\' * kOnes))) != 0;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  out += "\\u00";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A name given in another encoding than UTF-8 (the log's) has its stray
// bytes replaced as nlohmann-json replaces them, rather than failing.
std::string AnyBytesString(std::string_view bytes) {
  return nlohmann::json(std::string(bytes)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The members of one object, each on a line of its own at `indent`, with
// the commas between them; Key writes the next member's key, and its value
// follows.
class Members {
 public:
  Members(std::string& out, std::string_view indent) : out_(out), indent_(indent) {}

  std::string& Key(std::string_view key) {
    if (any_) out_ += ",\n";
    any_ = true;
    out_ += indent_;
    out_ += '"';
    out_ += key;
    out_ += "\": ";
    return out_;
  }
  void String(std::string_view key, std::string_view utf8) { AppendJsonString(Key(key), utf8); }
  void Number(std::string_view key, long long n) { Key(key) += std::to_string(n); }

 private:
  std::string& out_;
  std::string_view indent_;
  bool any_ = false;
};

constexpr std::string_view kMember = "  ";               // in the document
constexpr std::string_view kElement = "    ";            // in "boards" and "articles"
constexpr std::string_view kElementMember = "      ";    // in a board or an article
constexpr std::string_view kTextLine = "        ";       // in an article's "text"

// Before an element of an array: the "[" that opens it, or the comma after
// the element before.
void AppendElementStart(std::string& out, bool first) { out += first ? "[\n" : ",\n"; }

// The end of an array whose members stand at `indent`: "]" on a line of its
// own, or "[]" for an array without elements.
void AppendArrayEnd(std::string& out, bool any_element, std::string_view indent) {
  if (!any_element) {
    out += "[]";
    return;
  }
  out += '\n';
  out += indent;
  out += ']';
}

// An object in "boards" or "articles" opens and closes at kElement.
void AppendElementObjectStart(std::string& out) {
  out += kElement;
  out += "{\n";
}
void AppendElementObjectEnd(std::string& out) {
  out += '\n';
  out += kElement;
  out += '}';
}

void AppendBoard(std::string& out, const LogBoard& board, Utf8Texts& utf8) {
  AppendElementObjectStart(out);
  Members members(out, kElementMember);
  members.Number("number", board.number);
  members.String("key", utf8.Field(board.key));
  members.String("id", utf8.Field(board.id));
  members.String("title", utf8.Field(board.title));
  AppendElementObjectEnd(out);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  const char* const data = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t run = 0;  // the bytes from here on are not written yet
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= 8 && !MayNeedEscape(data + i)) {
      i += 8;
      continue;
    }
    const std::size_t stop = std::min(size, i + 8);
    for (; i < stop; ++i) {
      const auto byte = static_cast<unsigned char>(data[i]);
      if (!NeedsEscape(byte)) continue;
      out.append(data + run, i - run);
      AppendEscaped(out, byte);
      run = i + 1;
    }
  }
  out.append(data + run, size - run);
  out += '"';
}

JsonWriter::JsonWriter(const JsonDocumentHead& head, ExportOutput& out) : pending_(out) {
  std::string& text = pending_.text();
  text += "{\n";
  Members document(text, kMember);
  document.String("host", head.host);
  document.String("site", head.site);
  if (head.log) document.Key("log") += AnyBytesString(*head.log);
  document.Key("boards");
  for (std::size_t i = 0; i < head.boards.size(); ++i) {
    AppendElementStart(text, i == 0);
    AppendBoard(text, head.boards[i], utf8_);
  }
  AppendArrayEnd(text, !head.boards.empty(), kMember);
  document.Key("articles");
}

void JsonWriter::BeginArticle(const LogArticle& article, std::span<const std::string> references) {
  std::string& text = pending_.text();
  AppendElementStart(text, !any_article_);
  any_article_ = true;
  AppendElementObjectStart(text);
  Members members(text, kElementMember);
  members.Number("slot", article.slot);
  members.String("host", CodeText(article.host_type));
  members.String("site", utf8_.Field(article.site));
  members.Number("board", article.board.number);
  members.Number("number", article.number);
  members.Number("note", article.note);
  members.Number("shown_number", article.shown_number);
  members.Number("parent", article.parent);
  members.Number("root", article.root);
  members.Number("res_count", article.res_count);
  members.Key("unread") += article.unread ? "true" : "false";
  members.String("sender", utf8_.Field(article.sender));
  members.String("handle", utf8_.Field(article.handle));
  members.String("title", utf8_.Field(article.title));
  members.String("date", utf8_.Field(article.date));
  if (article.when) {
    members.String("iso_date", IsoDate(*article.when));
  } else {
    members.Key("iso_date") += "null";
  }
  members.String("message_id", utf8_.Field(article.message_id));
  const std::vector<std::string_view> kept = KeptReferences(references);
  if (kept.empty()) {
    members.Key("in_reply_to") += "null";
  } else {
    members.String("in_reply_to", kept.back());
  }
  members.Key("references");
  for (std::size_t i = 0; i < kept.size(); ++i) {
    AppendElementStart(text, i == 0);
    text += kTextLine;
    AppendJsonString(text, kept[i]);
  }
  AppendArrayEnd(text, !kept.empty(), kElementMember);
  members.String("to", utf8_.Field(article.mail.to));
  members.String("cc", utf8_.Field(article.mail.cc));
  members.Key("text");
  any_line_ = false;
}

void JsonWriter::TextLine(std::string_view cp932) {
  std::string& text = pending_.text();
  AppendElementStart(text, !any_line_);
  any_line_ = true;
  text += kTextLine;
  AppendJsonString(text, utf8_.Line(cp932));
  pending_.Settle();
}

void JsonWriter::EndArticle() {
  std::string& text = pending_.text();
  AppendArrayEnd(text, any_line_, kElementMember);
  AppendElementObjectEnd(text);
}

void JsonWriter::Finish() {
  std::string& text = pending_.text();
  AppendArrayEnd(text, any_article_, kMember);
  text += "\n}\n";
  pending_.Write();
}
