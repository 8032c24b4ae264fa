// Placeholder: replaced by the real implementation.
#include "frame/file_names.h"

bool SettleFileNames(Session&) { return false; }
