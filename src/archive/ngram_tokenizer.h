// The tokenizer of the archive's full-text index, registered with FTS5 as
// "orben_ngram". Japanese is written without spaces and most of its words are
// one or two characters long, so a run of Japanese (kana, kanji, full-width
// Greek and Cyrillic: every character that is neither ASCII nor a mark of
// punctuation) gives every pair of neighbouring characters as a token (a
// bigram) and every character alone as a second token at the same place (a
// unigram, FTS5_TOKEN_COLOCATED): a query of one character is one unigram, a
// query of two one bigram, a longer one the bigrams that cover it. Letters
// and digits of ASCII (and their full-width forms) are words, taken in lower
// case, so that ASCII is found without regard to case. Blanks, ASCII
// punctuation, Japanese punctuation and brackets, box drawing and other
// symbols separate tokens and are no token themselves.
//
// The index keeps no positions (detail=none, which makes it less than half
// the size): a word of three characters and more, and a quoted phrase, are
// found through their tokens and then checked in the article's fields
// (archive/search_terms.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace ngram {

// What a character is to the tokenizer.
enum class Kind { kSeparator, kWord, kNgram };

// One character of a UTF-8 text: its code point (U+FFFD for a byte that
// begins no well-formed character, which then is one byte long) and its size.
struct Character {
  char32_t code;
  std::size_t size;
};
Character DecodeAt(std::string_view text, std::size_t at);

// The character as the index compares it: ASCII letters in lower case,
// full-width ASCII (U+FF01 to U+FF5E) as ASCII in lower case, the
// ideographic space as a blank; every other character as it is.
char32_t Fold(char32_t code);
// The kind of a folded character.
Kind KindOf(char32_t folded);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code);

// Whether a text is a document (every unigram and bigram) or a string of a
// query (a run of Japanese gives its bigrams alone, or its one unigram).
enum class Mode { kDocument, kQuery };

// Hands every token of `text` to `take`: the token's folded UTF-8, the byte
// range of `text` it comes from, and whether it stands at the place of the
// token before it. Stops when `take` returns false.
using TokenSink = std::function<bool(std::string_view token, std::size_t start, std::size_t end,
                                     bool colocated)>;
void Tokenize(std::string_view text, Mode mode, const TokenSink& take);

// Registers the tokenizer with FTS5 on the connection. A failure is the
// run-time error (named after `database`).
void RegisterNgramTokenizer(sqlite3* db, const std::string& database);

inline constexpr std::string_view kTokenizerName = "orben_ngram";

}  // namespace ngram
