// Finding and reading orben.cfg ("SET KEY=value" lines) and decoding the
// options number.
#pragma once

#include <string>
#include <string_view>

struct Session;

// Finds orben.cfg and reads it into session.settings. The environment check
// (which decodes the options number) comes right after it.
void ReadSettings(Session& session);

// Applies one line of the settings file to the settings.
void ApplySettingsLine(Session& session, std::string_view line, std::string_view log_base);

// The log base name that selects MAIL(), HEADER() and USER() lines: the file
// name of the first argument before its first ".", cut to 8 bytes, upper-cased.
std::string LogBaseName(std::string_view argument);

// Decodes the options number into session.options (writes
// "デフォルト値を採用します。" for an invalid one).
void DecodeOptions(Session& session);
