// The footer of every post: the dated signature line, the handle line, the
// closing body mark and the host's closing lines, into temp.fta.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parsers/host_code.h"
#include "platform/fixed_list.h"

class Clock;
struct DateTime;
struct RunSetup;

// Which posts a closing line belongs to.
enum class ClosingFor : std::uint8_t { kEvery, kMailOnly, kBoardOnly };

struct ClosingLine {
  std::string_view text;
  ClosingFor only = ClosingFor::kEvery;
};

// The lines that end a message on a host, after the signature.
struct ClosingRow {
  HostSet hosts;
  bool is_default = false;  // the row of every host kind no other row names
  FixedList<ClosingLine, 3> lines;
};
std::span<const ClosingRow> ClosingRows();

// The footer of a post on `board` (0: a mail) for a host run of `host_type`,
// dated `clock`'s now, into temp.fta.
void WriteSignature(const Clock& clock, const RunSetup& setup, HostCode host_type,
                    std::int16_t board);
std::string DateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                         unsigned minute, unsigned second);
// The signature prefix for a month-day number (month × 100 + day): the word
// of the season, the version text and " written in ".
std::string SignaturePrefix(int month_day);
