#include "reader/mail_refusal.h"

#include <array>
#include <string_view>

#include "session/session.h"

namespace {

struct NoMailHost {
  std::string_view host;
  bool mail_command_helps;  // a MAIL() setting makes mail possible
};

constexpr std::array kNoMailHosts = {
    NoMailHost{.host = "KTC", .mail_command_helps = false},
    NoMailHost{.host = "IRIS", .mail_command_helps = true},
    NoMailHost{.host = "HIME", .mail_command_helps = true},
};

}  // namespace

bool MailRefused(const Session& session) {
  for (const NoMailHost& row : kNoMailHosts) {
    if (session.HostType == row.host) {
      return !row.mail_command_helps || session.settings.MailCommand.empty();
    }
  }
  return false;
}
