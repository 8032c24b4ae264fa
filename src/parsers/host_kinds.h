// The host kinds as the user names them: one row per letter of the host
// menu, with the code the menu sets, the final codes a host run of that kind
// can end with, the family's read of the log, and the texts that show the
// kind on the host menu and in --help. The host menu, the export, the help
// and usage texts and the tests all read this one table; every list of the
// letters is built from it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "index/article_index.h"
#include "parsers/host_code.h"
#include "parsers/host_log.h"

struct HostKind {
  char letter;          // the menu letter (either case chooses it)
  HostCode code;        // HostType set by the menu
  HostSet finals;       // the HostTypes the post count can leave
  HostLogReader read;   // the family's post count and parser, fed by one read
  std::string_view menu_name;  // after "[K]" on the host menu
  int menu_line;               // the line of the host menu's list it stands on, from 1
  bool prompted;               // the menu's prompt lists its letter
  std::string_view help_name;  // after "[K] " in --help
};

// Every host kind, in the order the menu, the help and the usage show them.
std::span<const HostKind> HostKinds();
// The host kind chosen by `letter` (either case), or nullptr.
const HostKind* FindHostKind(char letter);
// Every letter in the table's order with `separator` between them
// ("K B I H M U G C E N").
std::string HostLetters(std::string_view separator);

// The data half of a host run of this kind, without a console (see
// parsers/host_log.h): a new host run, its code final and its index
// finished (some 80 KB, hence on the heap). A log that cannot be read is a
// run-time error.
std::unique_ptr<HostRun> ReadHostRun(const std::string& log_path, const HostKind& kind);
