// Placeholder: replaced by the real implementation.
#include "reader/read_pointer.h"

void SetReadPointer(Session&) {}
bool IsValidReadPointer(std::string_view) { return false; }
