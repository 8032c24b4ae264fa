// The subcommands of orben-archive: one file each (add_command.cpp,
// search_command.cpp...), with its options, its usage lines and one entry
// function, listed in one table (command.cpp) that the program walks.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_db.h"
#include "archive/options.h"

class Environment;
class Printer;

// One run of a subcommand: its arguments and the world around it.
struct ArchiveRun {
  std::vector<std::string> args;  // after the command's name
  const Environment& env;
  Printer& out;  // standard output, for people (and Raw for scripts)
  Printer& err;  // standard error
  bool out_is_terminal = false;
  bool err_is_terminal = false;
  std::string db;  // --db given before the command, else empty
};

struct ArchiveCommand {
  std::string_view name;
  std::string_view summary;  // CP932: one line for the program's usage
  std::string_view usage;    // CP932: the command's usage lines
  std::span<const KnownOption> options;
  // Returns the exit code: 0 done, 1 a failure (or nothing found), 2 a
  // usage error.
  int (*run)(ArchiveRun& run, const ParsedOptions& options);
};

const ArchiveCommand& AddCommand();
const ArchiveCommand& SearchCommand();
const ArchiveCommand& ShowCommand();
const ArchiveCommand& ThreadCommand();
const ArchiveCommand& ListCommand();
const ArchiveCommand& ExportCommand();
const ArchiveCommand& HtmlCommand();

// Every subcommand, in the order the usage lists them.
std::vector<const ArchiveCommand*> ArchiveCommands();

inline constexpr int kUsageError = 2;

// Writes "orben-archive: " and `problem` (CP932), then the command's usage,
// to standard error; returns kUsageError.
int UsageError(ArchiveRun& run, const ArchiveCommand& command, std::string_view problem);

// The archive the run names: --db of the command, else --db before it, else
// the default (archive_db.h); empty when there is none (no HOME).
std::string ArchivePath(const ArchiveRun& run, const ParsedOptions& options);
// Opens it; nothing after the reason went to standard error. A writer says
// on standard error when it waits for another one.
std::unique_ptr<ArchiveDb> OpenArchive(ArchiveRun& run, const ParsedOptions& options,
                                       ArchiveDb::Access access);

// The option every command takes.
inline constexpr KnownOption kDbOption{.name = "--db", .takes_value = true};

// The whole program: "[--db FILE] COMMAND ARGS...", "--help", "--version".
// Returns the exit code.
int RunArchiveProgram(const std::vector<std::string>& args, const Environment& env, Printer& out,
                      Printer& err, bool out_is_terminal, bool err_is_terminal);
