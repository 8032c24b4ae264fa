// Finding and reading orben.cfg ("SET KEY=value" lines) and decoding the
// options number.
#pragma once

#include <string>
#include <string_view>

class Console;
class Environment;
class IconvConverter;
struct Settings;
struct RunSetup;

// Finds orben.cfg and reads it into `settings`; `log_argument` (the first
// command-line argument) picks the lines that name a log. The environment
// check (which decodes the options number) comes right after it.
void ReadSettings(Console& console, const Environment& env, const std::string& log_argument,
                  Settings& settings);

// Applies one line of the settings file to the settings. The text keys
// (USER, HEADER, MAIL, UPEXT, ORBEN) read the line as its first 255 bytes and
// cut the value to their fields; the directory and program settings take the
// whole value, and pass over a line of 4096 bytes or more, which the reader
// may have cut. With `from_utf8` (the file was written in UTF-8) the values of
// the text keys are converted to CP932 before they are cut to their fields.
void ApplySettingsLine(Settings& settings, std::string_view line, std::string_view log_base,
                       IconvConverter* from_utf8 = nullptr);

// The log base name that selects MAIL(), HEADER() and USER() lines: the file
// name of the first argument before its first ".", cut to 8 bytes, upper-cased.
std::string LogBaseName(std::string_view argument);

// Decodes the options number (the setting, or when it is empty the second
// command-line argument `options_argument`) into setup.options (writes
// "デフォルト値を採用します。" for an invalid one).
void DecodeOptions(Console& console, const std::string& options_argument, RunSetup& setup);
