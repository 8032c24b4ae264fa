/*
 * Builds the text of a page by appending to one buffer, with calls that can be chained. Tag adds
 * markup as it stands, while Say and Show escape their text, Say after converting it from CP932 to
 * UTF-8. ScriptString follows the rules of script strings instead, since HTML entities are not
 * decoded inside a script element.
 */
#include "archive/html_text.h"

#include <cstdio>

#include "archive/printer.h"
#include "platform/cp932_utf8_table.h"

namespace {

// The bytes that AppendEscaped does not copy as they stand.
bool NeedsEscape(unsigned char byte) {
  // Bytes from 0x80 up pass, which keeps multibyte UTF-8 characters whole.
  return byte == '<' || byte == '>' || byte == '&' || byte == '"' || byte == '\'' ||
         (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view utf8) {
  std::size_t plain = 0;  // the start of the bytes not copied yet
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const char c = utf8[at];
    if (!NeedsEscape(static_cast<unsigned char>(c))) continue;
    // Copies the plain run before the escaped byte in one go: for "a<b" it adds "a", then "&lt;",
    // and the last append adds "b".
    out.append(utf8.substr(plain, at - plain));
    plain = at + 1;
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:  // a control character, shown as the console shows it
        out += VisibleText(utf8.substr(at, 1));
    }
  }
  out.append(utf8.substr(plain));
}

void AppendScriptString(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<' || byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
}

HtmlText& HtmlText::Tag(std::string_view markup) {
  text_.append(markup);
  return *this;
}

HtmlText& HtmlText::Say(std::string_view cp932) {
  // The buffer must have its full room before Convert writes into it; `end` then marks how much of
  // it was used.
  converted_.resize(Cp932Utf8Table::Room(cp932.size()));
  const char* end = words_.Convert(cp932, converted_.data());
  AppendEscaped(text_, std::string_view(converted_.data(), static_cast<std::size_t>(end - converted_.data())));
  return *this;
}

HtmlText& HtmlText::Show(std::string_view utf8) {
  AppendEscaped(text_, utf8);
  return *this;
}

HtmlText& HtmlText::Number(std::int64_t number) {
  text_ += std::to_string(number);
  return *this;
}

HtmlText& HtmlText::ScriptString(std::string_view utf8) {
  text_ += '"';
  AppendScriptString(text_, utf8);
  text_ += '"';
  return *this;
}
