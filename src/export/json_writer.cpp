// The document reads:
//
//   {"host": "KT", "log": "ktbbs.log",
//    "boards": [{"number": 2, "id": "CHAT", "title": "雑談ボード"}, ...],
//    "articles": [{"slot": 1, "board": 2, "number": 1231, "root": 1230,
//                  "res_count": 1, "unread": true, "sender": "USR00034",
//                  "handle": "ゆうき", "title": "Re(1230) 今日の天気",
//                  "date": "96/12/20 23:31:02",
//                  "iso_date": "1996-12-20T23:31:02+09:00",
//                  "text": ["Message  #1231 is from: USR00034 ゆうき", ...]}, ...]}
//
// "iso_date" is null for an article whose date is not a real date (the reset
// date of an article whose host wrote none). Every member and every element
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

void AppendBoard(std::string& out, const ExportBoard& board) {
  AppendElementObjectStart(out);
  Members members(out, kElementMember);
  members.Number("number", board.number);
  members.String("id", board.id);
  members.String("title", board.title);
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

JsonWriter::JsonWriter(const ExportLog& log, const std::vector<ExportBoard>& boards, ExportOutput& out)
    : pending_(out) {
  std::string& text = pending_.text();
  text += "{\n";
  Members document(text, kMember);
  document.String("host", CodeText(log.host_type));
  document.Key("log") += AnyBytesString(log.log_name);
  document.Key("boards");
  for (std::size_t i = 0; i < boards.size(); ++i) {
    AppendElementStart(text, i == 0);
    AppendBoard(text, boards[i]);
  }
  AppendArrayEnd(text, !boards.empty(), kMember);
  document.Key("articles");
}

void JsonWriter::BeginArticle(const ExportArticle& article) {
  const ArticleEntry& entry = *article.entry;
  std::string& text = pending_.text();
  AppendElementStart(text, !any_article_);
  any_article_ = true;
  any_line_ = false;
  AppendElementObjectStart(text);
  Members members(text, kElementMember);
  members.Number("slot", article.slot);
  members.Number("board", entry.Board);
  members.Number("number", entry.Number);
  members.Number("root", entry.ResTo);
  members.Number("res_count", entry.ResCount);
  members.Key("unread") += entry.Unread ? "true" : "false";
  members.String("sender", article.sender);
  members.String("handle", article.handle);
  members.String("title", article.title);
  members.String("date", article.date);
  if (article.when) {
    members.String("iso_date", IsoDate(*article.when));
  } else {
    members.Key("iso_date") += "null";
  }
  members.Key("text");
}

void JsonWriter::TextLine(std::string_view utf8) {
  std::string& text = pending_.text();
  AppendElementStart(text, !any_line_);
  text += kTextLine;
  any_line_ = true;
  AppendJsonString(text, utf8);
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
