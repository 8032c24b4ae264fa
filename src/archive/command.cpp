/*
 * Reads the words before the command's name, picks the command from the one table, and hands it
 * the words after the name in an ArchiveRun. The same table supplies the lines of the program's
 * usage, so a command added there is both found and listed. Help asked for goes to standard output
 * with exit code 0, while a usage error goes to standard error with code 2. Commands call back
 * into OpenArchive, which settles the database path before it opens anything.
 */
#include "archive/command.h"

#include "archive/printer.h"
#include "platform/environment.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view kProgramHead = R"(使い方: orben-archive [--db ファイル] コマンド [引数...]
      orben-archive --help      この説明を表示します
      orben-archive --version   版を表示します
  BBS のセッションのログのアーティクルを一つのデータベースにまとめ、検索します。
コマンド:
)";

constexpr std::string_view kProgramTail = R"(  orben-archive コマンド --help でコマンドの使い方を表示します。
  データベースの初期値は $XDG_DATA_HOME/orben/archive.sqlite
  (XDG_DATA_HOME が無いときは ~/.local/share/orben/archive.sqlite) です。
)";

// The usage lines of the program and the summary of every command.
std::string ProgramUsage() {
  std::string text(kProgramHead);
  for (const ArchiveCommand* command : ArchiveCommands()) {
    std::string line = "  " + std::string(command->name);
    // Pads the indented name to ten columns so the summaries line up: "  list" gains four spaces,
    // "  search" two. A name longer than eight letters would be cut here.
    line.resize(10, ' ');
    text += line + std::string(command->summary) + "\n";
  }
  return text + std::string(kProgramTail);
}

const ArchiveCommand* FindCommand(std::string_view name) {
  for (const ArchiveCommand* command : ArchiveCommands()) {
    if (command->name == name) return command;
  }
  return nullptr;
}

// "orben-archive: ", `problem` and the usage lines, on standard error.
int SayUsageError(Printer& err, std::string_view problem, std::string_view usage) {
  err.Say("orben-archive: ");
  err.Say(problem);
  err.Say("\n");
  err.Say(usage);
  err.Flush();
  return kUsageError;
}

int ProgramUsageError(Printer& err, std::string_view problem) {
  return SayUsageError(err, problem, ProgramUsage());
}

int RunCommand(const ArchiveCommand& command, ArchiveRun& run) {
  // Help counts only as the sole argument; beside other words, "--help" goes through ParseOptions
  // like the rest.
  if (run.args.size() == 1 && run.args[0] == "--help") {
    run.out.Say(command.usage);
    run.out.Flush();
    return 0;
  }
  std::string problem;
  const std::optional<ParsedOptions> options =
      ParseOptions(run.args, command.options, run.out.charset(), problem);
  if (!options) return UsageError(run, command, problem);
  return command.run(run, *options);
}

}  // namespace

std::vector<const ArchiveCommand*> ArchiveCommands() {
  return {&AddCommand(),  &SearchCommand(), &ShowCommand(),
          &ThreadCommand(), &ListCommand(),   &ExportCommand(),
          &HtmlCommand()};
}

int UsageError(ArchiveRun& run, const ArchiveCommand& command, std::string_view problem) {
  return SayUsageError(run.err, problem, command.usage);
}

std::string ArchivePath(const ArchiveRun& run, const ParsedOptions& options) {
  // The --db after the command wins over the one before it, and the default path is worked out
  // only when neither was given.
  if (std::optional<std::string> db = options.Value(kDbOption.name)) return *db;
  if (!run.db.empty()) return run.db;
  return DefaultArchivePath(run.env);
}

std::unique_ptr<ArchiveDb> OpenArchive(ArchiveRun& run, const ParsedOptions& options,
                                       ArchiveDb::Access access) {
  const std::string path = ArchivePath(run, options);
  if (path.empty()) {
    run.err.Say("orben-archive: HOME も XDG_DATA_HOME も無いので、--db でデータベースを指定して下さい。\n");
    run.err.Flush();
    return nullptr;
  }
  Printer& err = run.err;
  // The callback holds its own copy of the path, and the printer by reference, which outlives this
  // call because the caller owns it.
  return ArchiveDb::Open(path, access, err, [&err, path]() {
    SayProblem(err, path, " は他の orben-archive が書き込み中です。終わるのを待っています…");
  });
}

int RunArchiveProgram(const std::vector<std::string>& args, const Environment& env, Printer& out,
                      Printer& err, bool out_is_terminal, bool err_is_terminal) {
  try {
    std::size_t at = 0;
    std::string db;
    // Stops at the first word that does not begin with "--"; that word is the command, and later
    // options are left for it to parse.
    while (at < args.size() && args[at].starts_with("--")) {
      const std::string& option = args[at];
      if (option == "--help" && args.size() == 1) {
        out.Say(ProgramUsage());
        out.Flush();
        return 0;
      }
      if (option == "--version" && args.size() == 1) {
        out.Say("orben-archive " ORBEN_BUILD_VERSION "\n");
        out.Flush();
        return 0;
      }
      // Takes the next word as the value whatever it looks like; a repeated --db replaces the
      // earlier one. With "--db a.sqlite list", `at` goes from 0 to 2, the place of "list".
      if (option == "--db" && at + 1 < args.size()) {
        db = args[at + 1];
        at += 2;
        continue;
      }
      if (option.starts_with("--db=")) {
        db = option.substr(5);
        ++at;
        continue;
      }
      // Tells a known option used wrongly, such as "--help list" or a last "--db" without a value,
      // from one that does not exist.
      const bool known = option == "--db" || option == "--help" || option == "--version";
      return ProgramUsageError(err, option + (known ? " の使い方が違います。"
                                                    : " というオプションはありません。"));
    }
    if (at == args.size()) return ProgramUsageError(err, "コマンドがありません。");
    const ArchiveCommand* command = FindCommand(args[at]);
    if (command == nullptr) return ProgramUsageError(err, args[at] + " というコマンドはありません。");
    // With "--db a.sqlite search word", `at` is 2 and the command gets only "word".
    ArchiveRun run{.args = std::vector<std::string>(args.begin() + static_cast<long>(at) + 1, args.end()),
                   .env = env,
                   .out = out,
                   .err = err,
                   .out_is_terminal = out_is_terminal,
                   .err_is_terminal = err_is_terminal,
                   .db = db};
    const int code = RunCommand(*command, run);
    // Flushed inside the try, so a RuntimeError raised here still ends in exit code 1.
    out.Flush();
    return code;
  } catch (const RuntimeError& error) {
    try {
      SayRuntimeError(err, error);
    } catch (const RuntimeError&) {
      // standard error is gone too; the exit code still tells
    }
    return 1;
  }
}
