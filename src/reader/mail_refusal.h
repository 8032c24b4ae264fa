// Host kinds whose logs cannot send mail off line: KTCBBS always, IRIS(彩)
// and 彩姫 unless the settings name a mail command.
#pragma once

struct Session;

// True when a mail (a new one or a reply to a mail) cannot be written for the
// run's HostType.
bool MailRefused(const Session& session);
