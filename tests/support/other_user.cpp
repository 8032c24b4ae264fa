/*
 * Checks for root by the effective user id, and searches upward for ids missing from the user and
 * group databases.
 */
#include "support/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

std::string WhyNotAsOtherUsers() {
  if (::geteuid() != 0) return "needs root, to give files to other users and run as one";
  return {};
}

uid_t UnusedId(int n) {
  for (uid_t id = 60000;; ++id) {
    // The countdown stands last, so n drops only on free ids.
    if (::getpwuid(id) == nullptr && ::getgrgid(static_cast<gid_t>(id)) == nullptr && n-- == 0) {
      return id;
    }
  }
}
