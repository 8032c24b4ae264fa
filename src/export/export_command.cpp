#include "export/export_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "export/export_article.h"
#include "export/export_output.h"
#include "export/json_writer.h"
#include "export/mail_address.h"
#include "export/mbox_writer.h"
#include "parsers/host_kinds.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kExportOption = "--export";
constexpr std::string_view kHostOption = "--host";

std::optional<ExportFormat> FormatNamed(std::string_view name) {
  if (name == "mbox") return ExportFormat::kMbox;
  if (name == "json") return ExportFormat::kJson;
  return std::nullopt;
}

// The data half of a host run: the index reset, one read of the log (the
// post count may settle the final code: KTC, mmKS...) and finishing. The
// counts the host run shows are not wanted here.
void BuildHostRunIndex(ExportLog& log, const HostKind& kind) {
  ReadHostRun(log.log_name, kind.code, kind.read, log.host_type, log.index);
}

// The file a name leads to (not the file open, as the platform's FileIdentity
// has it): a log replaced (another file) or cut short while it
// is exported would give articles of another text.
struct LogByName {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
};

// The identity of the log, which must be a regular file: a directory, a FIFO
// or a device is refused before anything reads it.
LogByName IdentifyLog(const std::string& path) {
  struct stat info;
  ThrowIf(::stat(path.c_str(), &info) != 0, path);
  if (S_ISDIR(info.st_mode)) throw RuntimeError(EISDIR, path);
  if (!S_ISREG(info.st_mode)) throw RuntimeError(EINVAL, path + " (not a regular file)");
  return LogByName{.device = info.st_dev, .inode = info.st_ino, .size = info.st_size};
}

void CheckLogUnchanged(const std::string& path, const LogByName& before) {
  struct stat info;
  bool same = ::stat(path.c_str(), &info) == 0 && info.st_dev == before.device &&
              info.st_ino == before.inode && info.st_size >= before.size;
  if (!same) throw RuntimeError(ESTALE, path + " (replaced or cut short while it was read)");
}

// The boards the JSON document lists: every known board (the mail board is
// always known) and every board an article is on.
std::vector<ExportBoard> ListedBoards(const ExportLog& log, ExportArticleReader& reader) {
  std::vector<bool> listed(ArticleIndex::kBoards, false);
  for (int n = 0; n < ArticleIndex::kBoards; ++n) listed[n] = log.index.Board(n).Known();
  for (int slot = 1; slot <= log.index.ArticleCount; ++slot) {
    int board = log.index.Entry(slot).Board;
    if (ArticleIndex::IsBoardNumber(board)) listed[board] = true;
  }
  std::vector<ExportBoard> boards;
  for (int n = 0; n < ArticleIndex::kBoards; ++n) {
    if (listed[n]) boards.push_back(reader.Board(n));
  }
  return boards;
}

// Hands every article of the table, in order, to the writer.
void WriteArticles(const ExportLog& log, ExportArticleReader& reader, ExportWriter& writer) {
  for (int slot = 1; slot <= log.index.ArticleCount; ++slot) {
    writer.BeginArticle(reader.Read(slot));
    reader.ReadText(slot, [&](std::string_view utf8) { writer.TextLine(utf8); });
    writer.EndArticle();
  }
  writer.Finish();
}

void Export(const ExportRequest& request, ExportOutput& out) {
  const LogByName identity = IdentifyLog(request.log);
  auto log = std::make_unique<ExportLog>();
  log->log_name = request.log;
  log->base_name = IdLogName(request.log);
  BuildHostRunIndex(*log, *request.kind);
  {
    ExportArticleReader reader(*log);
    std::unique_ptr<ExportWriter> writer;
    if (request.format == ExportFormat::kMbox) {
      writer = std::make_unique<MboxWriter>(*log, out);
    } else {
      writer = std::make_unique<JsonWriter>(*log, ListedBoards(*log, reader), out);
    }
    WriteArticles(*log, reader, *writer);
  }
  CheckLogUnchanged(request.log, identity);
  out.Flush();
}

void Complain(ExportOutput& err, const std::string& text) {
  try {
    err.Write("orben: " + text + "\n");
    err.Flush();
  } catch (const RuntimeError&) {
    // standard error is gone too; the exit code still tells
  }
}

}  // namespace

bool IsExportRun(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == kExportOption || args[0] == kHostOption);
}

std::optional<ExportRequest> ParseExportArgs(const std::vector<std::string>& args,
                                             std::string& problem) {
  std::optional<ExportFormat> format;
  const HostKind* kind = nullptr;
  std::optional<std::string> log;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool is_option = arg == kExportOption || arg == kHostOption;
    if (is_option && i + 1 == args.size()) {
      problem = arg + " needs a value";
      return std::nullopt;
    }
    if (arg == kExportOption) {
      if (format) {
        problem = "--export given twice";
        return std::nullopt;
      }
      format = FormatNamed(args[++i]);
      if (!format) {
        problem = "unknown export format \"" + args[i] + "\"";
        return std::nullopt;
      }
    } else if (arg == kHostOption) {
      if (kind) {
        problem = "--host given twice";
        return std::nullopt;
      }
      const std::string& letter = args[++i];
      if (letter.size() == 1) kind = FindHostKind(letter[0]);
      if (kind == nullptr) {
        problem = "unknown host letter \"" + args[i] + "\"";
        return std::nullopt;
      }
    } else if (log) {
      problem = "more than one log given (\"" + *log + "\" and \"" + arg + "\")";
      return std::nullopt;
    } else {
      log = arg;
    }
  }
  if (!format || kind == nullptr || !log) {
    problem = !format         ? "--export FORMAT missing"
              : kind == nullptr ? "--host LETTER missing"
                                : "LOG missing";
    return std::nullopt;
  }
  return ExportRequest{.format = *format, .kind = kind, .log = *log};
}

std::string ExportUsage() {
  return "usage: orben --export FORMAT --host LETTER LOG\n"
         "  FORMAT  mbox or json\n"
         "  LETTER  the host kind, a letter of the host menu (any case):\n"
         "          " + HostLetters(" ") + "\n"
         "  LOG     the log file, a path as given\n"
         "The articles go to standard output in UTF-8.\n";
}

int RunExport(const std::vector<std::string>& args, ExportOutput& out, ExportOutput& err) {
  std::string problem;
  std::optional<ExportRequest> request = ParseExportArgs(args, problem);
  if (!request) {
    Complain(err, problem);
    try {
      err.Write(ExportUsage());
      err.Flush();
    } catch (const RuntimeError&) {
      // nothing more can be shown
    }
    return 2;
  }
  try {
    Export(*request, out);
    return 0;
  } catch (const RuntimeError& error) {
    Complain(err, error.place() + ": " + std::strerror(error.code()));
    return 1;
  }
}

int RunExport(const std::vector<std::string>& args) {
  FdOutput out(1, "writing standard output");
  FdOutput err(2, "writing standard error");
  return RunExport(args, out, err);
}
