#include "export/export_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "export/log_articles.h"
#include "export/export_output.h"
#include "export/json_writer.h"
#include "export/mail_address.h"
#include "export/mbox_writer.h"
#include "parsers/host_kinds.h"
#include "parsers/log_kind.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kExportOption = "--export";
constexpr std::string_view kHostOption = "--host";

std::optional<ExportFormat> FormatNamed(std::string_view name) {
  if (name == "mbox") return ExportFormat::kMbox;
  if (name == "json") return ExportFormat::kJson;
  return std::nullopt;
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

// Hands every article of the log, in table order, to the writer: its fields,
// then its text line by line as it is read from the log.
void WriteArticles(LogArticleReader& reader, ExportWriter& writer) {
  LogArticle article;
  while (reader.NextHead(article)) {
    writer.BeginArticle(article, reader.References(article));
    writer.TextLines(article.text);
    reader.ReadRestOfText([&](std::string_view cp932) { writer.TextLine(cp932); });
    writer.EndArticle();
  }
  writer.Finish();
}

std::string KindText(const HostKind& kind) {
  return std::string(1, kind.letter) + " (" + std::string(CodeText(kind.code)) + ")";
}

// What the export of a log writes on standard error when the kind named finds
// no article in it: the log is not of that kind (or holds no article), and
// the kinds that do find articles in it, if any.
std::string NoArticleText(const ExportRequest& request) {
  std::string text = request.log + ": no article of host kind " + KindText(*request.kind) + " in this log";
  const LogKind found = FindLogKind(request.log);
  if (found.kind != nullptr) return text + "; it reads as " + KindText(*found.kind);
  for (std::size_t i = 0; i < found.candidates.size(); ++i) {
    text += (i == 0 ? "; it reads as " : " or ") + KindText(*found.candidates[i]);
  }
  return text;
}

// Returns false, writing nothing, when the log holds no article of the kind.
bool Export(const ExportRequest& request, ExportOutput& out) {
  const LogByName identity = IdentifyLog(request.log);
  {
    LogArticleReader reader(request.log, *request.kind, kDefaultSite);
    if (reader.counts().articles == 0) return false;
    std::unique_ptr<ExportWriter> writer;
    if (request.format == ExportFormat::kMbox) {
      writer = std::make_unique<MboxWriter>(out);
    } else {
      writer = std::make_unique<JsonWriter>(
          JsonDocumentHead{.host = std::string(CodeText(reader.host_type())),
                           .site = std::string(kDefaultSite),
                           .log = request.log,
                           .boards = reader.Boards()},
          out);
    }
    WriteArticles(reader, *writer);
  }
  CheckLogUnchanged(request.log, identity);
  out.Flush();
  return true;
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
    if (Export(*request, out)) return 0;
    Complain(err, NoArticleText(*request));
    return 1;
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
