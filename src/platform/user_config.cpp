/*
 * Finds a program's settings folder from the environment; a relative XDG_CONFIG_HOME such as
 * "conf" is passed over and HOME decides.
 */
#include "platform/user_config.h"

#include "platform/environment.h"
#include "platform/files.h"

std::string UserConfigDirectory(const Environment& env, std::string_view program) {
  std::string base = env.Get("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    std::string home = env.Get("HOME");
    if (home.empty()) return {};
    base = JoinPath(home, ".config");
  }
  return JoinPath(JoinPath(base, program), "");
}
