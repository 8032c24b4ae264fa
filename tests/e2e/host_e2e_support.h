// What the end-to-end runs of the host kinds share: lines of a made-up log
// joined as a file holds them, the settings with a stand-in editor, the
// fixed parts of a post that orben appends to the UpText on the frozen clock
// (1996-12-24 09:05:03) with no USER set, and the pieces of runs that post
// side by side. Like support/e2e.h it is for the end-to-end test files only.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e.h"

using Lines = std::vector<std::string>;

inline const std::string kCrLf = "\r\n";
// What the stand-in editor appends to every post.
inline const std::string kEditorText = "了解です。\r\n";

// The lines, each behind `prefix` (">" quotes an article) and ended by CR LF.
inline std::string Join(const Lines& lines, std::string_view prefix = "") {
  std::string text;
  for (const std::string& line : lines) text += std::string(prefix) + line + kCrLf;
  return text;
}

// The first lines of every post's footer; the host's closing lines follow.
inline const std::string kFooterHead = std::string(21, ' ') +
                                       "Christmas ORBEN ver 0.ぬらめ written in 1996/12/24 9:5:3." +
                                       kCrLf + std::string(78, ' ') + kCrLf +
                                       std::string(39, ' ') + "△" + kCrLf;
// The two lines that mark where a post's text begins.
inline const std::string kBodyMark =
    std::string(39, ' ') + "▽" + kCrLf + "（ここから本文です）" + kCrLf;

// orben.cfg for these runs: the stand-in editor appends kEditorText, and
// options 287 are the defaults (270) with 31 extra lines, so that no post
// shown for confirmation pauses for a page. `more` is added after them.
inline std::string EditorSettings(const E2e& e2e, const std::string& more = "") {
  return "SET EDIT=" + e2e.MakeAppendingEditor("ed.sh", kEditorText) + kCrLf + "SET ORBEN=287" +
         kCrLf + more;
}

// The console input: each answer ended by a line feed.
inline std::string Script(const Lines& answers) {
  std::string out;
  for (const std::string& answer : answers) out += answer + "\n";
  return out;
}

// In the log composer_kt.log the reader shows the mail first; "w" on it
// writes a mail reply, which starts with these lines.
inline const Lines kReplyToTheMail = {"", "k", "r", "w", "", "q", "q", "q"};
inline const std::string kMailReplyStart = "em\r\nUSR00056\r\n";

// A post file as a stand-in editor leaves it: `lines` lines that all name
// `id`, so that each post is told apart and found whole.
inline std::string PostFile(const std::string& id, int lines, std::size_t width = 60) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string line = "post " + id + " line " + std::to_string(i) + " ";
    line.resize(width, '=');
    text += line + kCrLf;
  }
  return text;
}

inline bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// Polls until `path` exists (false after a minute: something hung).
inline bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 60000 && !std::filesystem::exists(path); ++i) ::usleep(1000);
  return std::filesystem::exists(path);
}

// True when the started run has ended; it is left to Finish to wait for.
inline bool HasEnded(const E2eProcess& run) {
  siginfo_t ended{};
  return ::waitid(P_PID, run.pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0;
}

// Polls until the file at `path` is no longer `size` bytes long, or until
// `run` has ended.
inline void WaitUntilItGrows(const std::filesystem::path& path, std::size_t size,
                             const E2eProcess& run) {
  for (int i = 0; i < 1000000; ++i) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size != static_cast<off_t>(size)) return;
    if (HasEnded(run)) return;
    ::usleep(100);
  }
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
