// The log file argument and the names derived from it. The argument is a path
// with a directory when it holds a "/" (the only directory separator here);
// a plain name is looked for in the LOG directory. Names are opened as they
// are given: no "." is added to a name without one, as "HOBBY." would name
// another file than HOBBY. The directory settings are joined to the names as
// they stand (they end in "/" or are empty), and every name is kept whole.
#include "frame/log_argument.h"

#include "platform/bytes.h"
#include "platform/console.h"
#include "platform/files.h"
#include "session/file_names.h"
#include "session/run_setup.h"

namespace {

// An argument with a directory: the directory becomes LOG, and the name with
// its whole extension is what remains of it.
std::string SplitOffDirectory(Console& console, Settings& settings, const std::string& argument) {
  std::size_t directory = DirectoryLength(argument);
  settings.LogDir = std::string_view(argument).substr(0, directory);
  console.WriteLine("ログファイルはフルパスで指定されたので、変数 LOG の内容を無視します。");
  return argument.substr(directory);
}

// `name` is the log's name as the log directory will hold it. The UpText and
// the cut files take its part before the first "." (all of it without one).
void SettleDerivedNames(const Settings& s, FileNames& f, std::string_view name) {
  std::string base(bytes::Before(name, '.'));
  f.UpTextPath = s.UptDir.str() + base + "." + s.UpExt.str();
  f.CutBase = s.CutDir.str() + base;
  f.LogPath = s.LogDir.str() + std::string(name);
  f.NameWorkFiles(s.TmpDir.str());
}

}  // namespace

bool SettleFileNames(Console& console, const std::string& log_argument, RunSetup& setup) {
  console.WriteLine("－－－－－☆ログファイルのチェックです☆－－－－－");
  std::string argument = log_argument;  // whole: a name cut short names another file
  if (argument.empty()) {
    console.WriteLine("KTBBSのログファイルネームを指定してね！");
    console.WriteLine("使い方:ORBEN [ログファイル] ([オプション])");
    return false;
  }
  if (DirectoryLength(argument) > 0) {
    argument = SplitOffDirectory(console, setup.settings, argument);
  }
  SettleDerivedNames(setup.settings, setup.files, argument);

  const FileNames& f = setup.files;
  if (!CanOpenForReading(f.LogPath.str())) {
    console.WriteLine(bytes::Blanks(4) + f.LogPath.str() + "がありません。");
    return false;
  }
  console.WriteLine("ログファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + f.LogPath.str());
  console.WriteLine("レスファイル‥‥‥‥‥‥‥‥‥‥‥‥‥‥" + f.UpTextPath.str());
  return true;
}
