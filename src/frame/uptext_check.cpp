#include "frame/uptext_check.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "session/file_names.h"
#include "session/session.h"

namespace {

constexpr std::string_view kCheckTheSettings = "変数 UPT と UPEXT の設定を見直して下さい。";

void ReportClash(Session& session, std::string_view what, const std::string& other) {
  session.console.WriteLine("レスファイル " + session.files.UpTextPath.str() + " は" +
                            std::string(what) + " " + other + " と同じファイルです。");
  session.console.WriteLine(kCheckTheSettings);
}

void ReportNotAFile(Session& session) {
  session.console.WriteLine("レスファイル " + session.files.UpTextPath.str() +
                            " は通常のファイルではありません。");
  session.console.WriteLine(kCheckTheSettings);
}

}  // namespace

bool UpTextStandsApart(Session& session) {
  const FileNames& f = session.files;
  const std::string uptext = f.UpTextPath.str();
  if (NameTheSameFile(uptext, f.LogPath.str())) {
    ReportClash(session, "ログファイル", f.LogPath.str());
    return false;
  }
  std::vector<std::string> work_files;
  for (const PathText* name : f.WorkFiles()) work_files.push_back(name->str());
  work_files.push_back(session.settings.TmpDir.str() + std::string(kTestFileName));
  for (const std::string& work_file : work_files) {
    if (NameTheSameFile(uptext, work_file)) {
      ReportClash(session, "作業ファイル", work_file);
      return false;
    }
  }
  if (IsNotARegularFile(uptext)) {
    ReportNotAFile(session);
    return false;
  }
  return true;
}
