// "orben --export FORMAT --host LETTER LOG": the articles of a log, read and
// unread alike, in table order (threads together), written to standard
// output as an mbox or a JSON document in UTF-8. It runs the host run of the
// host kind the letter names (post count, parser, finishing) and nothing
// else: no settings file, no title screen, no menu, no work files, and the
// UpText is never touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parsers/host_code.h"
#include "parsers/host_log.h"

class ExportOutput;

// A host kind as the host menu runs it: the code the menu sets and the
// host's read of the log (its post count and parser).
struct ExportHostKind {
  HostCode code = HostCode::None;
  HostLogReader read = nullptr;
};
// The host kind that a letter of the host menu names (either case), or
// nothing. The driver hands in the host menu's own table, which stands above
// the export.
using HostKindFinder = std::optional<ExportHostKind> (*)(char letter);

enum class ExportFormat { kMbox, kJson };

struct ExportRequest {
  ExportFormat format = ExportFormat::kMbox;
  ExportHostKind kind;
  std::string log;
};

// True when the command line asks for an export: its first argument is
// "--export" or "--host" (a log is never called that).
bool IsExportRun(const std::vector<std::string>& args);

// The request of an export command line, "--export" and "--host" in either
// order and the log after them; nothing, with `problem` set to why, for a
// usage error.
std::optional<ExportRequest> ParseExportArgs(const std::vector<std::string>& args,
                                             HostKindFinder find_kind, std::string& problem);

// The usage lines written to standard error after a usage error.
std::string ExportUsage();

// Runs an export; returns the exit code: 0 when it is written whole, 2 for a
// usage error (the usage on `err`), 1 when the log cannot be read or the
// output cannot be written (why on `err`).
int RunExport(const std::vector<std::string>& args, HostKindFinder find_kind, ExportOutput& out,
              ExportOutput& err);
// The same on standard output and standard error.
int RunExport(const std::vector<std::string>& args, HostKindFinder find_kind);
