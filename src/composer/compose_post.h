// The post composer: the host's command lines, the title, the response header
// and the body mark of a post, into temp.hda.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Console;
struct ArticleEntry;
struct HostRun;
struct RunSetup;

// The head of a post on `board` (0: a mail) about entry `index` of the host
// run's index (0: none), into temp.hda. Returns false when the user turned
// the title of a new post down.
bool ComposePost(Console& console, const RunSetup& setup, const HostRun& host, std::int16_t index,
                 std::int16_t board, std::int32_t number, bool is_response, std::string_view text);

// The response header made from the template `header` (the "$" codes).
std::string ExpandHeader(std::string_view header, const ArticleEntry& article,
                         std::string_view address, std::int32_t number);
