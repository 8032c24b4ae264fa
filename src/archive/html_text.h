// The pages of the archive's web site as they are put together: markup of
// the program's own, the program's words (CP932 literals, written as UTF-8)
// and texts of the archive (UTF-8). The program's words and every text of
// the archive are escaped on the way in, so nothing a log holds ever
// becomes markup: "<", ">", "&" and both quotes become references (a post
// that holds "<script>" or "&#60;" shows exactly that), and control
// characters (an escape, a NUL) show as text ("^[", "^@"), as the console
// shows them. The lists the filter page's script reads are written the same
// way, as strings of a script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Cp932Utf8Table;

class HtmlText {
 public:
  // `words` converts the program's words; it outlives the text.
  explicit HtmlText(Cp932Utf8Table& words) : words_(words) {}

  // Markup of the program's own as it stands: tags, attribute names, the
  // site's own paths and numbers (ASCII).
  HtmlText& Tag(std::string_view markup);
  // The program's words (CP932), in UTF-8, escaped.
  HtmlText& Say(std::string_view cp932);
  // A text of the archive (UTF-8), escaped.
  HtmlText& Show(std::string_view utf8);
  HtmlText& Number(std::int64_t number);
  // A text of the archive as a string of a script, in double quotes.
  HtmlText& ScriptString(std::string_view utf8);

  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  Cp932Utf8Table& words_;
  std::string text_;
  std::string converted_;  // room for the program's words in UTF-8
};

// Appends `utf8` to `out` with every character that markup gives a meaning
// to as a reference and every control character but the line feed and the
// tab as text.
void AppendEscaped(std::string& out, std::string_view utf8);
// Appends `utf8` to `out` as the inside of a double-quoted string of a
// script: quotes, backslashes, "<" and control characters as escapes.
void AppendScriptString(std::string& out, std::string_view utf8);
