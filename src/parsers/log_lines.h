// The line loop every log parser shares. The log is read from its first line
// to its end, the lines numbered from 1; each line is handed to the parser's
// rules while the index has room for another article. Once 370 articles are
// complete the rest of the log is read through without being looked at: its
// lines are only counted to the end, not copied.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/line_reader.h"

// is_full() tells whether the article table is complete; read_line(line,
// line_number) applies the host's rules to one line.
template <typename IsFull, typename ReadLine>
void ForEachLogLine(LineReader& log, IsFull is_full, ReadLine read_line) {
  std::int64_t line_number = 0;  // wider than LogLine: never wraps on a huge log
  while (!log.AtEnd()) {
    if (is_full()) {
      log.Skip(std::numeric_limits<std::int64_t>::max());
      return;
    }
    const std::string_view line = log.Next();
    ++line_number;
    read_line(line, line_number);
  }
}
