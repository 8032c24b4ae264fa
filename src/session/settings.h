// The Settings record (filled from orben.cfg), the option flags decoded from
// the options number, and the run counters.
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
  ShortText<64> TmpDir;
  ShortText<64> LogDir;
  ShortText<64> UptDir;
  ShortText<64> CutDir;
  ShortText<64> Editor;
  ShortText<64> Viewer;
  ShortText<64> Boss;
  ShortText<64> BossOptions;
  ShortText<64> UpExt{"UPT"};
  ShortText<64> BgLoader;
  ShortText<64> BgName;
  ShortText<64> BgOptions;
};

// Decoded from the options number (default "270": HandleRight and 14 lines).
struct OptionFlags {
  bool HandleRight = false;
  bool NoResHeader = false;
  bool NoAutoDate = false;
  bool NoAutoHandle = false;
  std::int16_t ExtraLines = 0;  // the screen has ExtraLines + 11 lines
};

struct RunCounters {
  std::int16_t PostCount = 0;
  std::int16_t CutCount = 0;
};
