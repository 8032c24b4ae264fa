// End-to-end runs of the built orben-archive on a real database file in the
// test's own folder (support/e2e.h: a fresh folder, a minimal environment,
// the frozen clock), made-up KTBBS logs written by the test, and a look into
// the database through SQLite's own API.
//
//   ArchiveE2e archive;
//   archive.WriteLog("a.log", KtLog({KtMessage{.number = 1230, ...}}));
//   E2eResult r = archive.Run({"add", "--host", "k", "a.log"});
//   EXPECT_EQ(archive.Count("SELECT count(*) FROM article"), 1);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/e2e.h"

// One message of a made-up KTBBS log (CP932 texts).
struct KtMessage {
  int number = 0;
  int board = 2;
  std::string board_title = "雑談ボード";
  std::string sender = "USR00012";
  std::string handle = "みずき";
  std::string date = "96/12/20 22:10:45";
  std::string title = "今日の天気";
  std::vector<std::string> lines = {"今日は一日中雪でした。"};
};

// The log: a greeting, each message (header, date line, subject, an empty
// line, its lines, an empty line), CR LF line ends.
std::string KtLog(const std::vector<KtMessage>& messages);
// A log of `count` messages on twenty boards, numbered from `first` on each
// board, each of a few lines: large enough that an add takes a while.
std::string LargeKtLog(int count, int first = 1);

class ArchiveE2e {
 public:
  static constexpr std::string_view kDb = "archive.sqlite";

  ArchiveE2e();

  E2e& e2e() { return e2e_; }
  const E2e& e2e() const { return e2e_; }
  std::string Path(std::string_view name) const { return (e2e_.dir() / name).string(); }
  void WriteLog(const std::string& name, std::string_view bytes) const { e2e_.WriteFile(name, bytes); }

  // orben-archive --db archive.sqlite ARGS (the bytes console: arguments and
  // screens are CP932).
  E2eResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;
  // The same, started in the background.
  E2eProcess Start(const std::vector<std::string>& args) const;
  // orben-archive --db archive.sqlite ARGS on a terminal of its own
  // (script(1)), `args` one shell line; `env` ("NAME=value ...") is set for it.
  E2eResult RunOnTerminal(const std::string& args, const std::string& env = "");

  // The JSON objects of `search --json` (one a line).
  std::vector<nlohmann::json> SearchJson(std::vector<std::string> args) const;

  // Runs `sql` on the database (to make a file the program must refuse).
  void Execute(const std::string& sql) const;
  // The first column of the first row of `sql` on the database.
  std::int64_t Count(const std::string& sql) const;
  std::string Text(const std::string& sql) const;
  // "ok" when PRAGMA integrity_check finds nothing wrong.
  std::string IntegrityCheck() const;
  // The database's bytes (its -wal and -shm files are not included).
  std::string DatabaseBytes() const { return e2e_.ReadFile(std::string(kDb)); }

 private:
  E2e e2e_;
};

// The Message-IDs of the JSON objects, in order.
std::vector<std::string> MessageIds(const std::vector<nlohmann::json>& lines);
