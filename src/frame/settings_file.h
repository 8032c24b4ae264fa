// Finding and reading orben.cfg ("SET KEY=value" lines) and decoding the
// options number.
#pragma once

#include <string>
#include <string_view>

class IconvConverter;
struct Session;

// Finds orben.cfg and reads it into session.settings. The environment check
// (which decodes the options number) comes right after it.
void ReadSettings(Session& session);

// Applies one line of the settings file to the settings. The text keys
// (USER, HEADER, MAIL, UPEXT, ORBEN) read the line as its first 255 bytes and
// cut the value to their fields; the directory and program settings take the
// whole value, and pass over a line of 4096 bytes or more, which the reader
// may have cut. With `from_utf8` (the file was written in UTF-8) the values of
// the text keys are converted to CP932 before they are cut to their fields.
void ApplySettingsLine(Session& session, std::string_view line, std::string_view log_base,
                       IconvConverter* from_utf8 = nullptr);

// The log base name that selects MAIL(), HEADER() and USER() lines: the file
// name of the first argument before its first ".", cut to 8 bytes, upper-cased.
std::string LogBaseName(std::string_view argument);

// Decodes the options number into session.options (writes
// "デフォルト値を採用します。" for an invalid one).
void DecodeOptions(Session& session);
