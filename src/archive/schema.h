// The archive's schema: its tables, the full-text table, the version it is
// at (PRAGMA user_version) and the steps that bring an older file up to it,
// each step in one transaction, so that an upgrade stopped half way leaves
// the file at the version before. orben-archive.1 describes the same tables
// for people who open the file with sqlite3 or Datasette; a change here is
// a new step and a new version, and goes there too.
#pragma once

#include <cstdint>
#include <string>

class SqliteConnection;

namespace schema {

// The version this program writes and reads.
inline constexpr int kVersion = 1;
// PRAGMA application_id of every archive ("ORBA"), so that no other SQLite
// file is taken for one.
inline constexpr std::int32_t kApplicationId = 0x4F524241;

// What Settle found.
enum class State {
  kReady,     // at kVersion (made now, upgraded now or already there)
  kNewer,     // made by a newer orben-archive: not touched
  kReadOnly,  // older or empty, and the connection may not write to upgrade it
  kForeign,   // another program's SQLite file: not touched
};

struct Settled {
  State state = State::kReady;
  int version = 0;  // the version the file was at
};

// Brings the file up to kVersion when it is older (a new file is version 0),
// every step in a transaction of its own; a file at a newer version, or
// another program's, is left as it is. `writable`: the connection may
// write.
Settled Settle(SqliteConnection& connection, bool writable);

}  // namespace schema
