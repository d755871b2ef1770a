#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/dialect.h"

namespace db::translate {

enum class TokenKind {
  Word,         // bare identifier or keyword (also @var, @@name, #temp)
  QuotedName,   // [name] or "name" (T-SQL); text holds the name
  String,       // 'text' (and "text" in Jet); text holds the value
  Number,
  DateLiteral,  // Jet #...#; text holds what stands between the signs
  Parameter,    // :name or ?
  Symbol,       // operators and punctuation
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  ast::Pos pos;
  bool national = false;  // N'..'
  int literal = -1;       // for String, Number and DateLiteral: their order in the text
  size_t end = 0;         // the byte just after it in the text

  bool is(TokenKind k, std::string_view t) const;
  bool isWord(std::string_view lowerWord) const;  // case-insensitive keyword test
  bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
};

// Splits a statement text into tokens, ending with one End token.
// Throws TranslateError for an unterminated literal or a character that
// belongs to no token.
std::vector<Token> tokenize(std::string_view sql, const DialectInfo &dialect);

// A token where it stands in the statement's text, for readers that need
// neither positions nor copies: `text` is a Token's text, except that a quoted
// token's doubled closing character (`doubled`) stands for one, as in value().
struct TokenSpan {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // a quoted token's inside, without its quotes
  size_t start = 0;       // where the token begins (its N or opening quote)
  size_t end = 0;         // the byte just after it
  bool national = false;
  bool doubled = false;
  char close = 0;         // a quoted token's closing character

  std::string value() const;  // the Token's text
};

// The tokens of tokenize(), without the End token, read the same way and
// failing the same way, into `out` (emptied first: a reader of many statements
// keeps one list, whose room a long statement would otherwise ask of the heap
// every time).
void scanTokens(std::string_view sql, const DialectInfo &dialect, std::vector<TokenSpan> &out);

// Throws the TranslateError of `construct` at `pos`.
[[noreturn]] void fail(const std::string &construct, const ast::Pos &pos);

// ASCII lower case; other bytes (UTF-8 of Chinese names) unchanged.
std::string lower(std::string_view s);

}  // namespace db::translate
