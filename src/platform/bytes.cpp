#include "platform/bytes.h"

#include "platform/cp932.h"

namespace bytes {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsSjisLead(out[i])) {
      ++i;  // the trail byte may look like a letter; keep it
      continue;
    }
    out[i] = UpperAscii(out[i]);
  }
  return out;
}

std::string RightAligned(long long value, std::size_t width) {
  return RightAligned(std::to_string(value), width);
}

}  // namespace bytes
