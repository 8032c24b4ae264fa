// Placeholder: replaced by the real implementation.
#include "frame/screen.h"

void ClearScreen(Session&) {}
void PagePause(Session&) {}
void ShowFile(Session&, const std::string&) {}
void ClearWorkFiles(Session&) {}
void WaitForEnter(Session&, std::string_view) {}
