// Internet mail files as the mail collector writes them (HostType "MAIL").
#pragma once

#include <string_view>

// The two digits of a three-letter month name as mail dates write it ("Jan"
// is "01"); the names are compared exactly, case included, and any other text
// (Dec too) gives "12".
std::string_view MailMonthNumber(std::string_view name);
