// Host kinds whose logs cannot send mail off line: KTCBBS always, IRIS(彩)
// and 彩姫 unless the settings name a mail command.
#pragma once

#include <span>
#include <string_view>

#include "parsers/host_code.h"

struct Settings;

struct NoMailHost {
  HostSet hosts;
  bool mail_command_helps;  // a MAIL() setting makes mail possible
  bool is_default = false;
};
std::span<const NoMailHost> NoMailHosts();

// The refusal lines, as the host kinds' screens write them: with a blank
// before "ログ" for "w" on a mail article and for a new mail on the mail
// board, without it for "m" (a mail reply to a board article).
inline constexpr std::string_view kNoMail = "KTCBBS or IRIS(彩)/彩姫 ログではメールを書けません。";
inline constexpr std::string_view kNoMailReplyToBoard = "KTCBBS or IRIS(彩)/彩姫ログではメールを書けません。";

// True when a mail (a new one or a reply to a mail) cannot be written for a
// host run of `host_type` with these settings.
bool MailRefused(HostCode host_type, const Settings& settings);
