/*
 * Splits UTF-8 text into the tokens of the full-text index and feeds them to FTS5. Tokenize walks
 * the text through DecodeAt, Fold and KindOf, gathers a word or a run of Japanese, and gives each
 * token to a sink that can stop the walk. TokenizeForFts5 ties that sink to the callback of FTS5.
 * RegisterNgramTokenizer has to run on a connection before it uses a table that names the
 * tokenizer. Tokens are folded, but their offsets count bytes of the text as it was given.
 */
#include "archive/ngram_tokenizer.h"

#include <sqlite3.h>

#include <cerrno>
#include <string>

#include "platform/runtime_error.h"

namespace ngram {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Range {
  char32_t first;
  char32_t last;
};

// The characters beyond ASCII that separate tokens: punctuation, brackets,
// marks, box drawing and the symbols that decorate a post. Sorted.
constexpr Range kSeparators[] = {
    {0x0080, 0x00BF},  // C1 controls, Latin-1 punctuation and signs
    {0x00D7, 0x00D7},  // ×
    {0x00F7, 0x00F7},  // ÷
    {0x2000, 0x206F},  // general punctuation: ‥ … ― ‐ “ ” ‘ ’ ‰ †
    {0x2190, 0x21FF},  // arrows
    {0x2200, 0x22FF},  // mathematical operators
    {0x2500, 0x257F},  // box drawing
    {0x25A0, 0x25FF},  // geometric shapes: ■ □ ◆ ◇ ○ ● ◎ △ ▲ ▽ ▼
    {0x2600, 0x26FF},  // miscellaneous symbols: ★ ☆ ♪ ♂ ♀
    {0x3000, 0x3004},  // ideographic space, 、 。 〃
    {0x3008, 0x3020},  // brackets 〈〉《》「」『』【】〔〕, 〜, 〒 〓
    {0x30FB, 0x30FB},  // ・
    {0xFE30, 0xFE4F},  // CJK compatibility forms
    {0xFF61, 0xFF65},  // half-width 。 「 」 、 ・
    {0xFFF0, 0xFFFF},  // specials, U+FFFD among them
};

// Relies on the table being sorted: the first range that begins past the code ends the search.
// U+30FC, the long vowel mark, falls between U+30FB and U+FE30, so it is no separator and takes
// part in bigrams.
bool IsSeparator(char32_t code) {
  for (const Range& range : kSeparators) {
    if (code < range.first) return false;
    if (code <= range.last) return true;
  }
  return false;
}

bool IsAsciiWordCharacter(char32_t code) {
  return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

}  // namespace

// `at` must lie inside the text, as the first byte is read without a check. Ill-formed input gives
// size 1, never 0, so a caller that advances by the size always moves on and tries again at the
// next byte.
Character DecodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return {first, 1};
  std::size_t size = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    size = 2, code = first & 0x1F, lowest = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    size = 3, code = first & 0x0F, lowest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    size = 4, code = first & 0x07, lowest = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // A character cut off by the end of the text is refused before its missing bytes would be read.
  if (at + size > text.size()) return {kReplacement, 1};
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {kReplacement, 1};
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past U+10FFFF. The bytes E0 80 80 pass the loop
  // with code 0, which is below the lowest 0x800.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacement, 1};
  return {code, size};
}

char32_t Fold(char32_t code) {
  // This comes first so that the letter test below sees full-width capitals too: U+FF21 less
  // 0xFEE0 is 0x41, which then becomes 'a'.
  if (code >= 0xFF01 && code <= 0xFF5E) code -= 0xFEE0;
  if (code == 0x3000) return ' ';
  if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
  return code;
}

Kind KindOf(char32_t folded) {
  if (folded < 0x80) return IsAsciiWordCharacter(folded) ? Kind::kWord : Kind::kSeparator;
  return IsSeparator(folded) ? Kind::kSeparator : Kind::kNgram;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// As a document, あいう gives あい, あ (colocated), いう, い (colocated) and at the end う; as a query it
// gives あい and いう alone.
void Tokenize(std::string_view text, Mode mode, const TokenSink& take) {
  // The word being gathered, and the Japanese character before this one
  // (folded), with where they begin.
  std::string word;
  std::size_t word_start = 0;
  std::string previous;
  std::string pair;
  std::size_t previous_start = 0, previous_end = 0;
  std::size_t run_length = 0;
  // True means go on, also when no word is pending; false passes on the sink's wish to stop.
  const auto end_word = [&](std::size_t end) {
    if (word.empty()) return true;
    const bool go_on = take(word, word_start, end, false);
    word.clear();
    return go_on;
  };
  // The run of Japanese ends: its last character alone, in a document, or
  // in a query when it was the only one.
  const auto end_run = [&]() {
    if (run_length == 0) return true;
    const bool alone = mode == Mode::kDocument || run_length == 1;
    run_length = 0;
    return !alone || take(previous, previous_start, previous_end, false);
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const Character character = DecodeAt(text, at);
    const char32_t folded = Fold(character.code);
    const Kind kind = KindOf(folded);
    const std::size_t end = at + character.size;
    // A character of another kind closes the pending word or run before it is handled itself, so
    // "ab漢" gives "ab" ahead of "漢".
    if (kind != Kind::kWord && !end_word(at)) return;
    if (kind != Kind::kNgram && !end_run()) return;
    if (kind == Kind::kWord) {
      if (word.empty()) word_start = at;
      AppendUtf8(word, folded);
    } else if (kind == Kind::kNgram) {
      if (run_length > 0) {
        pair = previous;
        AppendUtf8(pair, folded);
        // The bigram has to go first: a colocated token shares the position of the token before
        // it, here the unigram that of its bigram.
        if (!take(pair, previous_start, end, false)) return;
        if (mode == Mode::kDocument && !take(previous, previous_start, previous_end, true)) return;
      }
      previous.clear();
      AppendUtf8(previous, folded);
      previous_start = at;
      previous_end = end;
      ++run_length;
    }
    at = end;
  }
  // The text may end inside a word or a run. Only one of them can be pending, since each kind
  // closes the other.
  if (end_word(at)) end_run();
}

namespace {

// The tokenizer keeps no state: FTS5 gets one object of no size.
struct NoState {};

int CreateTokenizer(void*, const char**, int, Fts5Tokenizer** out) {
  static NoState state;
  *out = reinterpret_cast<Fts5Tokenizer*>(&state);
  return SQLITE_OK;
}

void DeleteTokenizer(Fts5Tokenizer*) {}

// An error from the callback makes the sink return false, which stops the walk, and goes back to
// FTS5 unchanged. Calls without the query flag count as documents.
int TokenizeForFts5(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
                    int (*token)(void*, int, const char*, int, int, int)) {
  const Mode mode = (flags & FTS5_TOKENIZE_QUERY) != 0 ? Mode::kQuery : Mode::kDocument;
  int rc = SQLITE_OK;
  Tokenize(std::string_view(text, static_cast<std::size_t>(size > 0 ? size : 0)), mode,
           [&](std::string_view piece, std::size_t start, std::size_t end, bool colocated) {
             rc = token(context, colocated ? FTS5_TOKEN_COLOCATED : 0, piece.data(),
                        static_cast<int>(piece.size()), static_cast<int>(start),
                        static_cast<int>(end));
             return rc == SQLITE_OK;
           });
  return rc;
}

// The SQL function fts5 writes the API's address through the pointer bound under this type name.
// Without FTS5 the prepare fails, the statement stays null, which finalize accepts, and the null
// result tells the caller.
fts5_api* Fts5Api(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  return api;
}

}  // namespace

void RegisterNgramTokenizer(sqlite3* db, const std::string& database) {
  fts5_api* api = Fts5Api(db);
  if (api == nullptr) throw RuntimeError(ENOSYS, database + " (this SQLite has no FTS5)");
  static fts5_tokenizer tokenizer{CreateTokenizer, DeleteTokenizer, TokenizeForFts5};
  const std::string name(kTokenizerName);
  if (api->xCreateTokenizer(api, name.c_str(), nullptr, &tokenizer, nullptr) != SQLITE_OK) {
    throw RuntimeError(ENOSYS, database + " (the tokenizer " + name + " cannot be registered)");
  }
}

}  // namespace ngram
