// The names settled from the log file argument: LogPath, UpTextPath, CutBase
// and the five WorkFiles.
#pragma once

#include <array>

#include "platform/short_text.h"

struct FileNames {
  ShortText<64> LogPath;
  ShortText<64> UpTextPath;
  ShortText<64> CutBase;
  ShortText<64> Temp000;  // the shown article quoted with ">"; the body of a response
  ShortText<64> Temp001;  // the post file the editor works on
  ShortText<64> Temp002;  // the shown article as it stands
  ShortText<64> TempHda;  // the head of a post
  ShortText<64> TempFta;  // the footer of a post

  // The five WorkFiles in their order: temp.000, temp.001, temp.002, temp.hda, temp.fta.
  std::array<const ShortText<64>*, 5> WorkFiles() const {
    return {&Temp000, &Temp001, &Temp002, &TempHda, &TempFta};
  }
};
