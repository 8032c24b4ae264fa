// Placeholder: replaced by the real implementation.
#include "composer/signature.h"

void WriteSignature(Session&, std::int16_t, std::int16_t) {}
std::string DateTimeText(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned) { return {}; }
std::string_view SignaturePrefix(int) { return {}; }
