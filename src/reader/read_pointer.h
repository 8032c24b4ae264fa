// Setting the read pointer: a date from the log's list, or one typed in.
#pragma once

#include <string_view>

class ArticleIndex;
class Console;

// Lists the index's read pointers, moves the CurrentReadPointer to the one
// chosen (or typed) and marks the articles after it unread.
void SetReadPointer(Console& console, ArticleIndex& index);
// True when a typed read pointer has its six fields in range and its separators in place.
bool IsValidReadPointer(std::string_view typed);
