// The footer of every post: the dated signature line, the handle line, the
// closing body mark and the host's closing lines, into temp.fta.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DateTime;
struct Session;

void WriteSignature(Session& session, std::int16_t index, std::int16_t board);
std::string DateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                         unsigned minute, unsigned second);
// The signature prefix for a month-day number (month × 100 + day).
std::string_view SignaturePrefix(int month_day);
