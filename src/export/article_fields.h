// The fields of an article as a reader names them, for the export and the
// archive: what the index keeps, as the layout of each host leaves it (ids
// padded to their column, handles in brackets, a sender id with the slash
// that ends it), cleaned of that padding and those marks, and taken from the
// article's own lines where the host writes more there than the index
// keeps. orben's screens show the index as it stands; only the records of
// the export and the archive go through these rules. Each host kind's rules
// are rows of one table keyed by host code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"

struct LogArticle;

// What a session tells of its own user before the first article (the
// BigModel greeting "ようこそ はるか さん" after the login "ＩＤ：USR00021"),
// for the articles the user wrote.
struct SessionUser {
  std::string id;
  std::string handle;
};

// Where a host's session names its user: the line that begins with
// `id_line` and the id after it, then the greeting between `greeting` and
// `greeting_end`.
struct SessionUserLines {
  HostSet hosts;
  std::string_view id_line;
  std::string_view greeting;
  std::string_view greeting_end;
};
std::span<const SessionUserLines> SessionUserRows();

// Reads the lines before the first article of a log of `host_type`, one at a
// time, for what they say of the session's user.
class SessionUserReader {
 public:
  explicit SessionUserReader(HostCode host_type) : host_type_(host_type) {}
  void Feed(std::string_view line);
  const SessionUser& user() const { return user_; }

 private:
  HostCode host_type_;
  SessionUser user_;
};

// Cleans the sender, handle, title and date of `article` (filled from the
// index, its text read) by the rules of its host_type: the host's marks
// first, then, on every host, blanks at either end and a double-byte
// character cut in half at the end.
void CleanArticleFields(const SessionUser& user, LogArticle& article);

// A board title or id without the layout's padding: blanks at either end
// (a KT board-list title is padded to its column, a KTCBBS title from a date
// line has a blank in front) and a character cut in half at its end.
std::string CleanBoardText(std::string_view text);

// One rule of the table, for tests and the map of host tables.
struct FieldRule {
  HostSet hosts;
  const char* what;  // what it cleans, in a word
  void (*clean)(const SessionUser& user, LogArticle& article);
};
std::span<const FieldRule> FieldRules();

// `text` without blanks at either end and without a lead byte cut off from
// its trail byte at the end.
std::string_view TrimmedField(std::string_view text);
