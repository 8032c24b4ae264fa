// The words of a search as the archive looks for them: what the user typed
// (UTF-8) split into terms, the FTS5 query that finds the articles holding
// the tokens of every term, and the check of a term in an article's fields.
//
// Words are separated by blanks (the ideographic space too); a part in
// double quotes is one term as written, blanks included. Every term must
// stand in the title, the handle or the text (any of them, each term its
// own). The index keeps no positions, so the tokens only find the
// candidates: a term that one token does not say exactly (three Japanese
// characters and more, Japanese next to ASCII, a phrase) is checked in the
// fields themselves. ASCII is compared without regard to case, full-width
// ASCII as ASCII.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SearchTerm {
  std::string folded;               // the term as the fields must hold it, folded
  std::vector<std::string> tokens;  // what the index must hold for it (folded UTF-8)
  bool checked = false;             // true: the fields must be looked at too
};

// The terms of `words`; an unclosed quote runs to the end.
std::vector<SearchTerm> ParseSearchWords(std::string_view words);

// The FTS5 query for the terms: every token as a string, all of them joined
// by AND; empty when no term has a token (then the index cannot help).
std::string MatchExpression(const std::vector<SearchTerm>& terms);

// True when some term must be looked for in the fields (the index alone
// does not decide), or no term has a token.
bool NeedsCheck(const std::vector<SearchTerm>& terms);

// Where a term stands in a field: the byte offset and size of the text it
// matches (the field's own bytes, not folded).
struct TermPlace {
  std::size_t at = 0;
  std::size_t size = 0;
};
// The first place of `term` in `field`, compared folded; nothing when it is
// not there.
std::optional<TermPlace> FindTerm(std::string_view field, const SearchTerm& term);
