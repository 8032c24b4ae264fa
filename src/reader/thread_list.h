// The thread list: the unread articles a page at a time, one to pick.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ArticleIndex;
struct ArticleEntry;
struct OptionFlags;
struct Screen;

// The list of the index's unread articles; returns the index to read next.
std::int16_t ListArticles(Screen& screen, const OptionFlags& options, const ArticleIndex& index,
                          std::int16_t cur);
// The shown title: cut to 34 bytes (33 when the 34th would split a character) plus "..".
std::string ShownTitle(std::string_view title);
