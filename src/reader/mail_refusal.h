// Host kinds whose logs cannot send mail off line: KTCBBS always, IRIS(彩)
// and 彩姫 unless the settings name a mail command.
#pragma once

#include <span>

#include "parsers/host_code.h"

struct Session;

struct NoMailHost {
  HostSet hosts;
  bool mail_command_helps;  // a MAIL() setting makes mail possible
  bool is_default = false;
};
std::span<const NoMailHost> NoMailHosts();

// True when a mail (a new one or a reply to a mail) cannot be written for the
// run's HostType.
bool MailRefused(const Session& session);
