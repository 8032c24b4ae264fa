/*
 * Looks up the run's host kind in a table of hosts that refuse mail.
 */
#include "reader/mail_refusal.h"

#include <array>
#include <string_view>

#include "session/session.h"

namespace {

using enum HostCode;
constexpr std::array kNoMailHosts = {
    NoMailHost{.hosts = {KTC}, .mail_command_helps = false},
    NoMailHost{.hosts = {IRIS, HIME}, .mail_command_helps = true},
};

}  // namespace

std::span<const NoMailHost> NoMailHosts() { return kNoMailHosts; }

bool MailRefused(const Session& session) {
  const NoMailHost* row = FindHostRow(kNoMailHosts, session.HostType);
  // No row means mail is allowed; KTC refuses even with MailCommand set.
  return row != nullptr && (!row->mail_command_helps || session.settings.MailCommand.empty());
}
