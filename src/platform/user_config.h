// Where a user keeps a program's settings on Linux: the program's folder in
// the XDG configuration directory.
#pragma once

#include <string>
#include <string_view>

class Environment;

// "$XDG_CONFIG_HOME/<program>/", or "$HOME/.config/<program>/" when
// XDG_CONFIG_HOME is unset, empty or not an absolute path (such a value is to
// be ignored); empty when HOME is needed and not set either.
std::string UserConfigDirectory(const Environment& env, std::string_view program);
