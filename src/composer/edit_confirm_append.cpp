// Placeholder: replaced by the real implementation.
#include "composer/edit_confirm_append.h"

void EditConfirmAppend(Session&) {}
