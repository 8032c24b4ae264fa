// Header texts of the mbox export in the forms mail readers read back
// unchanged: RFC 2047 encoded words for text that is not plain ASCII, quoted
// display names, and the mboxrd quoting of body lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text as RFC 2047 encoded words ("=?UTF-8?B?...?="), each
// holding whole UTF-8 characters only: the first word at most
// `first_word_max` characters long (room left on a header's first line), the
// others at most 75.
std::vector<std::string> EncodedWords(std::string_view utf8, std::size_t first_word_max = 75);

// An unstructured header ("Subject: ...", without a line end): the value as
// it stands when it is printable ASCII that a reader reads back unchanged,
// otherwise encoded words, folded so that no line is longer than 76
// characters.
std::string UnstructuredHeader(std::string_view name, std::string_view utf8);

// The From: header of `address`, with the handle as its display name when
// there is one: a phrase of atoms as it stands, other printable ASCII as a
// quoted string, anything else as encoded words.
std::string FromHeader(std::string_view handle_utf8, std::string_view address);

// A body line in the mboxrd form: a line that begins with "From " behind any
// number of ">" gets one more ">", so that readers never take it for the
// start of a message and take the ">" off again.
std::string QuoteMboxLine(std::string_view line);
// True when QuoteMboxLine gives the line one more ">".
bool NeedsMboxQuote(std::string_view line);
