/*
 * Compares the UpText path with the log, then the work files, then looks at its file type,
 * stopping at the first failure with a two-line message. The names must be settled beforehand.
 */
#include "frame/uptext_check.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "session/file_names.h"
#include "session/run_setup.h"

namespace {

// UPT and UPEXT shape the path around the log's base name: "up/" and "TXT" with HOBBY.LOG give
// up/HOBBY.TXT.
constexpr std::string_view kCheckTheSettings = "変数 UPT と UPEXT の設定を見直して下さい。";

void ReportClash(Console& console, const std::string& uptext, std::string_view what,
                 const std::string& other) {
  console.WriteLine("レスファイル " + uptext + " は" + std::string(what) + " " + other +
                    " と同じファイルです。");
  console.WriteLine(kCheckTheSettings);
}

void ReportNotAFile(Console& console, const std::string& uptext) {
  console.WriteLine("レスファイル " + uptext + " は通常のファイルではありません。");
  console.WriteLine(kCheckTheSettings);
}

}  // namespace

bool UpTextStandsApart(Console& console, const RunSetup& setup) {
  const FileNames& f = setup.files;
  const std::string uptext = f.UpTextPath.str();
  if (NameTheSameFile(uptext, f.LogPath.str())) {
    ReportClash(console, uptext, "ログファイル", f.LogPath.str());
    return false;
  }
  std::vector<std::string> work_files;
  for (const PathText* name : f.WorkFiles()) work_files.push_back(name->str());
  // No separator is added, so TMP must end in "/" to name a file inside that directory.
  work_files.push_back(setup.settings.TmpDir.str() + std::string(kTestFileName));
  for (const std::string& work_file : work_files) {
    if (NameTheSameFile(uptext, work_file)) {
      ReportClash(console, uptext, "作業ファイル", work_file);
      return false;
    }
  }
  // Tested last, so that a clash is reported with the other file's name even when the UpText is
  // also no regular file.
  if (IsNotARegularFile(uptext)) {
    ReportNotAFile(console, uptext);
    return false;
  }
  return true;
}
