// Program texts are CP932 bytes: the sources are UTF-8 and the compiler turns
// every string literal into CP932 (-fexec-charset=CP932). A build without that
// conversion would write UTF-8 to hosts that expect Shift-JIS; stop it here.
#pragma once

namespace cp932_check {
constexpr char kSample[] = "～";
static_assert(sizeof(kSample) == 3 && static_cast<unsigned char>(kSample[0]) == 0x81 &&
                  static_cast<unsigned char>(kSample[1]) == 0x60,
              "string literals must be compiled to CP932 (-fexec-charset=CP932)");
}  // namespace cp932_check
