// Placeholder: replaced by the real implementation.
#include "frame/environment_check.h"

void CheckEnvironment(Session&) {}
void ShowEnvironment(Session&) {}
