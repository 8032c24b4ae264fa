// Placeholder: replaced by the real implementation.
#include "frame/host_menu.h"

std::span<const HostKind> HostKinds() { return {}; }
const HostKind* FindHostKind(char) { return nullptr; }
void RunHostMenu(Session&) {}
void RunHost(Session&, const HostKind&) {}
void BuildIndex(Session&, const HostKind&) {}
