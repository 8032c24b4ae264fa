/*
 * Decides from a small table of host kinds, and for some of them the MailCommand setting, whether
 * mail can be written.
 */
#include "reader/mail_refusal.h"

#include <array>
#include <string_view>

#include "session/settings.h"

namespace {

using enum HostCode;
constexpr std::array kNoMailHosts = {
    NoMailHost{.hosts = {KTC}, .mail_command_helps = false},
    NoMailHost{.hosts = {IRIS, HIME}, .mail_command_helps = true},
};

}  // namespace

std::span<const NoMailHost> NoMailHosts() { return kNoMailHosts; }

bool MailRefused(HostCode host_type, const Settings& settings) {
  const NoMailHost* row = FindHostRow(kNoMailHosts, host_type);
  // A host kind without a row may always write mail.
  return row != nullptr && (!row->mail_command_helps || settings.MailCommand.empty());
}
