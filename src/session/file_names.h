// The names settled from the log file argument: LogPath, UpTextPath, CutBase
// and the five WorkFiles. Every name is held whole (PathText).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/short_text.h"

// The file the environment check makes in the TMP folder, to see that it can
// be written to.
inline constexpr std::string_view kTestFileName = "test.tmp";

// Every name a run makes after the TMP setting: the five WorkFiles (in the
// order of FileNames::WorkFiles) and the environment check's file.
inline constexpr std::array<std::string_view, 6> kTmpFileNames = {
    "temp.000", "temp.001", "temp.002", "temp.hda", "temp.fta", kTestFileName};

struct FileNames {
  PathText LogPath;
  PathText UpTextPath;
  PathText CutBase;
  PathText Temp000;  // the shown article quoted with ">"; the body of a response
  PathText Temp001;  // the post file the editor works on
  PathText Temp002;  // the shown article as it stands
  PathText TempHda;  // the head of a post
  PathText TempFta;  // the footer of a post

  // The five WorkFiles in their order: temp.000, temp.001, temp.002, temp.hda, temp.fta.
  std::array<const PathText*, 5> WorkFiles() const {
    return {&Temp000, &Temp001, &Temp002, &TempHda, &TempFta};
  }

  // Names the five WorkFiles in the TMP folder `tmp_dir` (a name prefix, ""
  // for the current folder), after the names the folder was claimed for.
  void NameWorkFiles(const std::string& tmp_dir) {
    PathText* const work_files[] = {&Temp000, &Temp001, &Temp002, &TempHda, &TempFta};
    for (std::size_t i = 0; i < std::size(work_files); ++i) {
      *work_files[i] = tmp_dir + std::string(kTmpFileNames[i]);
    }
  }
};
