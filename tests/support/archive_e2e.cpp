/*
 * Builds sample logs for the archive program's end-to-end tests, runs the program on a test
 * database and looks into that database directly. The run helpers put the database option in front
 * of the caller's arguments, so all of them work on the same file. Queries go through a read-only
 * SQLite connection of their own, opened and closed for each call, while Execute opens a writable
 * one. SQLite failures are thrown as runtime_error with the SQL or the path in the message.
 */
#include "support/archive_e2e.h"

#include <sqlite3.h>

#include <sstream>
#include <stdexcept>

#include "archive/ngram_tokenizer.h"

namespace {

// Pads with blanks on the left, 7 at width 4 giving three blanks and the 7. A longer number is
// kept whole.
std::string RightAligned(int number, std::size_t width) {
  std::string text = std::to_string(number);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Runs `sql` on the database and hands the first column of its first row
// to `take`.
template <typename Take>
void QueryFirst(const std::string& path, const std::string& sql, Take take) {
  // SQLite can hand back a connection even when opening fails, so the error path closes it too;
  // closing null does nothing.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path);
  }
  // Must precede the prepare, so that SQL on tables using this tokenizer can be compiled.
  ngram::RegisterNgramTokenizer(db, path);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // Copied before the close, because the message belongs to the connection.
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(sql + ": " + error);
  }
  // Without a row `take` is not called, and the caller's initial value stands.
  if (sqlite3_step(statement) == SQLITE_ROW) take(statement);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace

std::string KtLog(const std::vector<KtMessage>& messages) {
  std::string log = "ようこそ、ホビーネットへ。\r\n\r\n";
  for (const KtMessage& m : messages) {
    log += "Message  #" + RightAligned(m.number, 4) + " is from: " + m.sender + " " + m.handle + "\r\n";
    log += "Time: " + m.date + " Sec     " + std::to_string(m.board) + ": " + m.board_title + "\r\n";
    log += "Subj: " + m.title + "\r\n\r\n";
    for (const std::string& line : m.lines) log += line + "\r\n";
    log += "\r\n";
  }
  return log;
}

// Deals messages out over 20 boards, raising the number after each round, so board and number
// together stay unique. With i = 45 the message is number first + 2 on board 6, dated 96/03/15
// 12:45:00.
std::string LargeKtLog(int count, int first) {
  std::vector<KtMessage> messages;
  for (int i = 0; i < count; ++i) {
    KtMessage m;
    m.number = first + i / 20;
    m.board = 1 + i % 20;
    m.board_title = "ボード" + std::to_string(m.board);
    m.date = "96/" + std::string(i / 20 % 12 < 9 ? "0" : "") + std::to_string(1 + i / 20 % 12) + "/15 12:" +
             std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ":00";
    m.title = "話題 " + std::to_string(i);
    m.lines = {"こんばんは。今日は一日中雨が降っていて、外に出る気がしませんでした。",
               "ところで、先日の書き込みの件ですが、私も同じように感じていました。",
               "それでは、また次の書き込みでお会いしましょう。おやすみなさい。"};
    messages.push_back(m);
  }
  return KtLog(messages);
}

ArchiveE2e::ArchiveE2e() { e2e_.UseProgram(E2e::ArchiveBinary()); }

E2eResult ArchiveE2e::Run(const std::vector<std::string>& args, const std::vector<std::string>& env) const {
  std::vector<std::string> all{"--db", std::string(kDb)};
  all.insert(all.end(), args.begin(), args.end());
  return e2e_.Run(all, "", env);
}

E2eProcess ArchiveE2e::Start(const std::vector<std::string>& args) const {
  std::vector<std::string> all{"--db", std::string(kDb)};
  all.insert(all.end(), args.begin(), args.end());
  return e2e_.Start(all, "");
}

// Runs the program under script, which gives it a pseudo-terminal; -e passes on its exit status.
// `args` and `env` go unquoted into one shell command line, so blanks split them. The program
// setting is switched for this run and must be put back, or later runs would start env.
E2eResult ArchiveE2e::RunOnTerminal(const std::string& args, const std::string& env) {
  const std::string line = env + " " + E2e::ArchiveBinary() + " --db " + std::string(kDb) + " " + args;
  e2e_.UseProgram("/usr/bin/env");
  E2eResult r = e2e_.Run({"/usr/bin/script", "-qec", line, "/dev/null"}, "");
  e2e_.UseProgram(E2e::ArchiveBinary());
  return r;
}

// Expects one JSON value per output line; anything else makes the parse throw.
std::vector<nlohmann::json> ArchiveE2e::SearchJson(std::vector<std::string> args) const {
  args.insert(args.begin(), {"search", "--json", "--limit", "0"});
  const E2eResult r = Run(args);
  std::vector<nlohmann::json> lines;
  std::istringstream in(r.screen);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Unlike QueryFirst, this registers no tokenizer and creates a missing database.
void ArchiveE2e::Execute(const std::string& sql) const {
  sqlite3* db = nullptr;
  char* error = nullptr;
  const bool done = sqlite3_open(Path(kDb).c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  // `error` stays null if opening failed. Its text is copied before sqlite3_free releases it.
  const std::string why = error != nullptr ? error : "cannot open the database";
  sqlite3_free(error);
  sqlite3_close(db);
  if (!done) throw std::runtime_error(sql + ": " + why);
}

std::int64_t ArchiveE2e::Count(const std::string& sql) const {
  // Tells a query without rows, -1, from a count of 0.
  std::int64_t value = -1;
  QueryFirst(Path(kDb), sql, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0); });
  return value;
}

std::string ArchiveE2e::Text(const std::string& sql) const {
  std::string value;
  QueryFirst(Path(kDb), sql, [&](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(s, 0));
    // The blob pointer is null for NULL or empty values. Taking the length from SQLite keeps NUL
    // bytes inside the text.
    value.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  });
  return value;
}

// SQLite answers "ok" for a sound database; otherwise only the first row of problems is returned.
std::string ArchiveE2e::IntegrityCheck() const { return Text("PRAGMA integrity_check"); }

std::vector<std::string> MessageIds(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> ids;
  // Keeps the order of the results, and throws if a line has no message_id.
  for (const nlohmann::json& line : lines) ids.push_back(line.at("message_id").get<std::string>());
  return ids;
}
