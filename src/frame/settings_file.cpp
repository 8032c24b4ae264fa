// Placeholder: replaced by the real implementation.
#include "frame/settings_file.h"

void ReadSettings(Session&) {}
void ApplySettingsLine(Session&, std::string_view, std::string_view) {}
std::string LogBaseName(std::string_view) { return {}; }
void DecodeOptions(Session&) {}
