// Host codes in test output: a HostCode prints as its screen text ("KTC").
#pragma once

#include <ostream>

#include "parsers/host_code.h"

inline std::ostream& operator<<(std::ostream& out, HostCode code) {
  return out << (code == HostCode::None ? "None" : CodeText(code));
}

inline void PrintTo(HostCode code, std::ostream* out) { *out << code; }

// The screen text of a code, for SCOPED_TRACE and the like.
inline std::string CodeName(HostCode code) {
  return code == HostCode::None ? "None" : std::string(CodeText(code));
}
