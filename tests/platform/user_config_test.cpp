/*
 * Checks which directory is picked for a user's settings: each case builds an Environment from
 * NAME=value strings, and UserConfigDirectory must answer with exactly the expected path.
 */
#include "platform/user_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"

namespace {

TEST(UserConfigTest, PrefersAnAbsoluteXdgConfigHomeOverHome) {
  struct Case {
    std::vector<std::string> env;
    std::string directory;
  } cases[] = {
      {{"XDG_CONFIG_HOME=/cfg", "HOME=/home/u"}, "/cfg/orben/"},
      {{"XDG_CONFIG_HOME=/cfg/", "HOME=/home/u"}, "/cfg/orben/"},
      {{"HOME=/home/u"}, "/home/u/.config/orben/"},
      {{"HOME=/home/u/"}, "/home/u/.config/orben/"},
      {{"XDG_CONFIG_HOME=", "HOME=/home/u"}, "/home/u/.config/orben/"},
      {{"XDG_CONFIG_HOME=cfg", "HOME=/home/u"}, "/home/u/.config/orben/"},  // relative: ignored
      {{"xdg_config_home=/cfg", "HOME=/home/u"}, "/home/u/.config/orben/"},  // names keep case
      {{"XDG_CONFIG_HOME=/cfg"}, "/cfg/orben/"},
      {{}, ""},
  };
  // A path found ends in one slash whether or not the variable did; without either variable the
  // answer is empty rather than a path from the root.
  for (const Case& c : cases) {
    EXPECT_EQ(UserConfigDirectory(Environment(c.env), "orben"), c.directory)
        << (c.env.empty() ? "(empty)" : c.env[0]);
  }
}

}  // namespace
