// The host kinds whose rules find articles in a log, for a log added
// without --host.
#pragma once

#include <string>
#include <vector>

#include "parsers/host_kinds.h"

std::vector<const HostKind*> KindsThatRead(const std::string& path);
