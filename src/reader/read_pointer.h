// Setting the read pointer: a date from the log's list, or one typed in.
#pragma once

#include <string_view>

struct Session;

void SetReadPointer(Session& session);
// True when a typed read pointer has its six fields in range and its separators in place.
bool IsValidReadPointer(std::string_view typed);
