// What the end-to-end runs of the host kinds share: lines of a made-up log
// joined as a file holds them, the settings with a stand-in editor, and the
// fixed parts of a post that orben appends to the UpText on the frozen clock
// (1996-12-24 09:05:03) with no USER set. Like support/e2e.h it is for the
// end-to-end test files only.
#pragma once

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
