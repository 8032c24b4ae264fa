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

#include "parsers/host_kinds.h"

class ExportOutput;

enum class ExportFormat { kMbox, kJson };

struct ExportRequest {
  ExportFormat format = ExportFormat::kMbox;
  const HostKind* kind = nullptr;  // the row of the host-kind table the letter names
  std::string log;
};

// True when the command line asks for an export: its first argument is
// "--export" or "--host" (a log is never called that).
bool IsExportRun(const std::vector<std::string>& args);

// The request of an export command line, "--export" and "--host" in either
// order and the log after them; nothing, with `problem` set to why, for a
// usage error. The letter is one of the host menu's (either case).
std::optional<ExportRequest> ParseExportArgs(const std::vector<std::string>& args,
                                             std::string& problem);

// The usage lines written to standard error after a usage error.
std::string ExportUsage();

// Runs an export; returns the exit code: 0 when it is written whole, 2 for a
// usage error (the usage on `err`), 1 when the log cannot be read or the
// output cannot be written (why on `err`).
int RunExport(const std::vector<std::string>& args, ExportOutput& out, ExportOutput& err);
// The same on standard output and standard error.
int RunExport(const std::vector<std::string>& args);
