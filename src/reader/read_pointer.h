#pragma once

#include <string_view>

struct Session;

void SetReadPointer(Session& session);
// True when a typed read pointer has its six fields in range and its separators in place.
bool IsValidReadPointer(std::string_view typed);
