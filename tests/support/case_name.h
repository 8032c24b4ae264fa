// Names for the instances of a parameterised test made from a case's text,
// so that the list of tests names each case instead of numbering it:
// letters and digits stay, blanks and the separators "/", ":" and "_" become
// "_", "-" and "." become "Dash" and "Dot", any other byte "x" and its hex
// digits; an empty text is "Empty".
//
//   INSTANTIATE_TEST_SUITE_P(Entries, IsValidReadPointerTest, ::testing::Values(...),
//                            [](const auto& instance) { return CaseName(instance.param.typed); });
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      name += c;
    } else if (c == ' ' || c == '/' || c == ':' || c == '_') {
      name += '_';
    } else if (c == '-') {
      name += "Dash";
    } else if (c == '.') {
      name += "Dot";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "x%02X", b);
      name += hex;
    }
  }
  return name;
}
