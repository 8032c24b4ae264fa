// The program driver: the title screen, orben.cfg and the environment check,
// the log file and the working file names (settled once, read-only after),
// the host menu, and at the end the summary and the removal of the
// WorkFiles. A run-time error ends all of it at once (no summary, nothing
// deleted).
#include "frame/driver.h"

#include <array>
#include <memory>

#include "export/export_command.h"
#include "frame/environment_check.h"
#include "frame/help.h"
#include "frame/host_menu.h"
#include "frame/log_argument.h"
#include "frame/settings_file.h"
#include "frame/uptext_check.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/utf8_console.h"
#include "session/console_run.h"
#include "session/file_names.h"
#include "session/run_setup.h"
#include "session/screen.h"

namespace {

// The greeting line of the title screen, by month × 100 + day.
std::string_view Greeting(int month_day) {
  if (month_day >= 1125 && month_day <= 1225) return "\t\tＣｈｒｉｓｔｍａｓ";
  if (month_day >= 101 && month_day <= 115) return "\t\tＨａｐｐｙ　Ｎｅｗ　Ｙｅａｒ";
  if ((month_day > 1100 && month_day < 1232) || (month_day > 115 && month_day < 230)) {
    return "\t\tＷｉｎｔｅｒ";
  }
  return "";
}

// The banner: the program's name drawn with its own letters; each line is
// written after two tabs.
constexpr std::array<std::string_view, 8> kBanner = {
    "   OOOOO  RRRRRR  BBBBBB  EEEEEEE NN   NN  ",
    "  OO   OO RR   RR BB   BB EE      NNN  NN  ",
    "  OO   OO RR   RR BB   BB EE      NNNN NN  ",
    "  OO   OO RRRRRR  BBBBBB  EEEEEE  NN NNNN  ",
    "  OO   OO RR  RR  BB   BB EE      NN  NNN  ",
    "  OO   OO RR   RR BB   BB EE      NN   NN  ",
    "   OOOOO  RR   RR BBBBBB  EEEEEEE NN   NN  ",
    "                  into off-line writing....",
};
constexpr bool BannerLinesFit() {
  for (std::string_view line : kBanner) {
    if (line.size() != 43) return false;
  }
  return true;
}
static_assert(BannerLinesFit(), "every banner line is 43 bytes");

void ShowTitleScreen(Console& console, const Clock& clock) {
  console.WriteLine(Greeting(clock.Now().MonthDay()));
  for (std::string_view line : kBanner) console.WriteLine("\t\t" + std::string(line));
  console.WriteLine("\tＢＢＳのオフライン書き込みツール  " + std::string(kVersionText) +
                    "  (Linux/POSIX版)");
  console.Write("\t\t\t★リターンキーを押して下さい。★");
  console.ReadLine();
}

std::string CountLine(std::string_view label, std::int16_t count) {
  return std::string(label) + bytes::RightAligned(count, 3) + "個です。";
}

void ShowSummary(Console& console, const FileNames& files, const RunCounters& counters) {
  console.WriteLine("おつかれさまでした。");
  console.WriteLine(std::string(kVersionText) + " を使って " + files.LogPath.str() +
                    " を処理した結果");
  console.WriteLine(CountLine("書き込み数‥‥‥‥‥‥‥‥‥", counters.PostCount));
  console.WriteLine(CountLine("アーティクル総切り出し数‥‥", counters.CutCount));
}

void RemoveWorkFiles(WorkDirectory& work_dir, const RunSetup& setup) {
  for (const PathText* name : setup.files.WorkFiles()) DeleteFileQuietly(name->str());
  DeleteFileQuietly(setup.settings.TmpDir.str() + std::string(kTestFileName));
  work_dir.RemovePrivateFolder();
}

// An end before the host menu leaves the shared TMP folder as it is, and no
// private folder behind.
int EndBeforeTheMenu(WorkDirectory& work_dir, int exit_code) {
  work_dir.RemovePrivateFolder();
  return exit_code;
}

// orben.cfg, the environment check and the log argument settle the settings
// and the names, made once for the run (some 78 KB of names, on the heap);
// nothing changes them after. Nothing when the log argument ends the run
// here.
std::unique_ptr<const RunSetup> SettleSetup(ConsoleRun& run) {
  auto setup = std::make_unique<RunSetup>();
  ReadSettings(run.console, run.env, run.Arg(1), setup->settings);
  CheckEnvironment(run, *setup);
  if (!SettleFileNames(run.console, run.Arg(1), *setup)) return nullptr;
  return setup;
}

}  // namespace

int RunOrben(ConsoleRun& run) {
  ShowTitleScreen(run.console, run.clock);
  const std::unique_ptr<const RunSetup> setup = SettleSetup(run);
  if (!setup) return EndBeforeTheMenu(run.work_dir, 0);
  if (!UpTextStandsApart(run.console, *setup)) return EndBeforeTheMenu(run.work_dir, 1);
  RunHostMenu(run, *setup);
  ShowSummary(run.console, setup->files, run.counters);
  RemoveWorkFiles(run.work_dir, *setup);
  return 0;
}

namespace {

// The exit code of a command line that orben cannot take (an export's too).
constexpr int kUsageError = 2;

// Writes the line of a run-time error on a line of its own and returns its
// number; when the console itself has failed the line cannot be shown, and
// the number still is the exit code.
int ReportRuntimeError(Console& console, const RuntimeError& error) {
  try {
    if (!console.AtLineStart()) console.Write("\n");  // a prompt left the cursor mid-line
    console.WriteLine(error.Line());
    console.Flush();
  } catch (const RuntimeError&) {
    // the console is gone; nothing more can be shown
  }
  return error.code();
}

int RunOnConsole(const std::vector<std::string>& args, Console& console, ProgramRunner& programs,
                 const Clock& clock, const Environment& env) {
  try {
    if (ShowInformation(args, console)) return 0;  // --help, --version: no file is touched
    if (RefuseStrayOption(args, console)) return kUsageError;  // nothing else is done
    ConsoleRun run(args, console, programs, clock, env);
    return RunOrben(run);
  } catch (const RuntimeError& error) {
    return ReportRuntimeError(console, error);
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, Console& console, ProgramRunner& programs,
               const Clock& clock, const Environment& env) {
  // An export writes UTF-8 of its own to standard output: no console, no settings.
  if (IsExportRun(args)) return RunExport(args);
  if (ChooseConsoleCharset(env) == Charset::kBytes) {
    return RunOnConsole(args, console, programs, clock, env);
  }
  try {
    // The terminal speaks UTF-8; files stay CP932.
    Utf8Console utf8_console(console, LocaleName(env));
    return RunOnConsole(args, utf8_console, programs, clock, env);
  } catch (const RuntimeError& error) {  // the system has no CP932 conversion
    return ReportRuntimeError(console, error);
  }
}
