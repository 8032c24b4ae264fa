// Placeholder: replaced by the real implementation.
#include "reader/board_selection.h"

std::int16_t SelectBoard(Session&, std::int16_t, std::int16_t) { return 100; }
void NewPost(Session&, std::int16_t) {}
