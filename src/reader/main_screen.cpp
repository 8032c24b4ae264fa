// Placeholder: replaced by the real implementation.
#include "reader/main_screen.h"

void MainScreen(Session&) {}
