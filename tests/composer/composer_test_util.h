// Small helpers shared by the composer tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using Lines = std::vector<std::string>;

// The lines of a file written by the program (each ends with CR LF); a last
// line without CR LF is kept too.
inline Lines SplitCrLf(std::string_view bytes) {
  Lines lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes);
      break;
    }
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

// Lines joined back, each with CR LF.
inline std::string JoinCrLf(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const std::string kBodyOpenLine = std::string(39, ' ') + "▽";
inline const std::string kBodyCloseLine = std::string(39, ' ') + "△";
inline const std::string kBodyStartLine = "（ここから本文です）";
