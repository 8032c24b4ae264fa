// The Settings record (filled from orben.cfg) and the option flags decoded
// from the options number.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_text.h"

inline constexpr std::string_view kVersionText = "ORBEN ver 0.ぬらめ";

struct Settings {
  ShortText<78> User;
  ShortText<78> Header{"【『 $t 』by $h さんに対して】"};
  ShortText<8> MailCommand;
  ShortText<4> Options{"270"};
  PathText TmpDir;
  PathText LogDir;
  PathText UptDir;
  PathText CutDir;
  PathText Editor;
  PathText Viewer;
  PathText Boss;
  PathText BossOptions;
  ShortText<64> UpExt{"UPT"};
  PathText BgLoader;
  PathText BgName;
  PathText BgOptions;
  // orben.cfg sets ORBEN: the options number is the file's (or, set empty,
  // the command line's), and the default's rows never come from the terminal.
  bool OptionsInFile = false;
};

// Decoded from the options number (default "270": HandleRight and 14 lines).
struct OptionFlags {
  bool HandleRight = false;
  bool NoResHeader = false;
  bool NoAutoDate = false;
  bool NoAutoHandle = false;
  std::int16_t ExtraLines = 0;  // the screen has ExtraLines + 11 lines
};
