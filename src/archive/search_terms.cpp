#include "archive/search_terms.h"

#include <algorithm>

#include "archive/ngram_tokenizer.h"

namespace {

bool IsBlank(char32_t folded) { return folded == ' ' || folded == '\t' || folded == '\n' || folded == '\r'; }

// The text folded character by character (the size of every character kept
// is its own), as FindTerm compares it.
std::string Folded(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const ngram::Character character = ngram::DecodeAt(text, at);
    ngram::AppendUtf8(out, ngram::Fold(character.code));
    at += character.size;
  }
  return out;
}

SearchTerm MakeTerm(std::string_view text) {
  SearchTerm term{.folded = Folded(text), .tokens = {}, .checked = false};
  bool whole = false;  // one token so far, and it is the whole term
  int count = 0;
  ngram::Tokenize(text, ngram::Mode::kQuery,
                  [&](std::string_view token, std::size_t start, std::size_t end, bool) {
                    whole = ++count == 1 && start == 0 && end == text.size();
                    if (std::find(term.tokens.begin(), term.tokens.end(), token) == term.tokens.end()) {
                      term.tokens.emplace_back(token);
                    }
                    return true;
                  });
  // One token that is the whole term says it exactly; anything else (more
  // tokens, separators inside or around them, none at all) is checked in the
  // fields.
  term.checked = !(whole && count == 1);
  return term;
}

// The next term of `words` from `at`: a quoted part as written, or the
// characters up to the next blank. Nothing when only blanks are left.
std::optional<std::string_view> NextTerm(std::string_view words, std::size_t& at) {
  while (at < words.size()) {
    const ngram::Character character = ngram::DecodeAt(words, at);
    if (!IsBlank(ngram::Fold(character.code))) break;
    at += character.size;
  }
  if (at >= words.size()) return std::nullopt;
  if (words[at] == '"') {
    const std::size_t start = at + 1;
    const std::size_t close = words.find('"', start);
    const std::size_t end = close == std::string_view::npos ? words.size() : close;
    at = close == std::string_view::npos ? words.size() : close + 1;
    return words.substr(start, end - start);
  }
  const std::size_t start = at;
  while (at < words.size()) {
    const ngram::Character character = ngram::DecodeAt(words, at);
    if (IsBlank(ngram::Fold(character.code)) || words[at] == '"') break;
    at += character.size;
  }
  return words.substr(start, at - start);
}

// The term folded matches `field` at `at` (in field bytes): the size of
// the field's text it covers.
std::optional<std::size_t> MatchesAt(std::string_view field, std::size_t at, std::string_view folded) {
  std::size_t in_term = 0;
  std::size_t in_field = at;
  std::string character;
  while (in_term < folded.size()) {
    if (in_field >= field.size()) return std::nullopt;
    const ngram::Character next = ngram::DecodeAt(field, in_field);
    character.clear();
    ngram::AppendUtf8(character, ngram::Fold(next.code));
    if (folded.compare(in_term, character.size(), character) != 0) return std::nullopt;
    in_term += character.size();
    in_field += next.size;
  }
  return in_field - at;
}

}  // namespace

std::vector<SearchTerm> ParseSearchWords(std::string_view words) {
  std::vector<SearchTerm> terms;
  std::size_t at = 0;
  while (const std::optional<std::string_view> text = NextTerm(words, at)) {
    if (!text->empty()) terms.push_back(MakeTerm(*text));
  }
  return terms;
}

std::string MatchExpression(const std::vector<SearchTerm>& terms) {
  std::string expression;
  for (const SearchTerm& term : terms) {
    for (const std::string& token : term.tokens) {
      if (!expression.empty()) expression += " AND ";
      expression += '"';
      for (char c : token) {
        if (c == '"') expression += '"';  // never in a token; quoted all the same
        expression += c;
      }
      expression += '"';
    }
  }
  return expression;
}

bool NeedsCheck(const std::vector<SearchTerm>& terms) {
  bool any_token = false;
  for (const SearchTerm& term : terms) {
    if (term.checked) return true;
    any_token = any_token || !term.tokens.empty();
  }
  return !any_token;
}

std::optional<TermPlace> FindTerm(std::string_view field, const SearchTerm& term) {
  if (term.folded.empty()) return std::nullopt;
  for (std::size_t at = 0; at < field.size();) {
    if (const std::optional<std::size_t> size = MatchesAt(field, at, term.folded)) {
      return TermPlace{.at = at, .size = *size};
    }
    at += ngram::DecodeAt(field, at).size;
  }
  return std::nullopt;
}
