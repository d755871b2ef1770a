/*
 * Splits a statement's text into tokens in one forward pass. Lexer walks the bytes, skips blanks
 * and comments, and records each token as a TokenSpan: its kind, its offsets, and a view into the
 * text. scanTokens hands those spans out as they are. tokenize copies them into Tokens with
 * unescaped text, a line and column from Positions, and a running number for each literal, and
 * ends the list with an End token. Errors go through fail(), which throws a TranslateError placed
 * at the token's start; the text is counted for lines and columns only on that path and in
 * tokenize.
 */
#include "db/translate/tokenizer.h"

#include "db/translate/translate.h"

namespace db::translate {

namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of a multi-byte UTF-8 sequence counts as a word character, so a name in another
// script reads as one word without being decoded.
bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }  // UTF-8 of a name
bool startsWord(char c) { return isAsciiAlpha(c) || c == '_' || isHigh(c); }
// '@', '#' and '$' may continue a word, but only '@' and '#' start one (see readToken), so @@name
// and ##temp each read as a single word.
bool continuesWord(char c) {
  return isAsciiAlpha(c) || isDigit(c) || c == '_' || c == '@' || c == '#' || c == '$' ||
         isHigh(c);
}

// Line and column of offsets asked for in increasing order: a long line is
// read once, not once per token.
class Positions {
 public:
  explicit Positions(std::string_view sql) : sql_(sql) {}

  // Offsets must not go backwards: an offset below one already counted returns the later position
  // unchanged.
  ast::Pos of(size_t offset) {
    for (; counted_ < offset; ++counted_) {
      const auto c = static_cast<unsigned char>(sql_[counted_]);
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column_;
      }
    }
    return {line_, column_};
  }

 private:
  std::string_view sql_;
  size_t counted_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// Holds one read position, i_, over the text. Each token is read whole, and its first character
// (with at most two after it) decides its kind.
class Lexer {
 public:
  Lexer(std::string_view sql, const DialectInfo &dialect) : sql_(sql), dialect_(dialect) {}

  void run(std::vector<TokenSpan> &out) {
    out.clear();
    // About one token in five characters of a statement: growing the list
    // step by step would move every token several times.
    out.reserve(sql_.size() / 4 + 4);
    for (;;) {
      skipBlanks();
      // Blanks and comments at the very end leave nothing to read, so an empty or all-comment text
      // gives no tokens.
      if (i_ >= sql_.size()) return;
      TokenSpan t;
      // start is taken before readToken, so a national string's span begins at its N.
      t.start = i_;
      readToken(t);
      t.end = i_;
      out.push_back(t);
    }
  }

 private:
  // Where `offset` stands, for an error.
  ast::Pos at(size_t offset) const { return Positions(sql_).of(offset); }
  // Past the end peek gives '\0', which matches none of the tests, so look-ahead needs no bounds
  // checks of its own.
  char peek(size_t ahead = 0) const { return i_ + ahead < sql_.size() ? sql_[i_ + ahead] : '\0'; }
  void advance() { ++i_; }
  std::string_view from(size_t start) const { return sql_.substr(start, i_ - start); }

  void skipBlanks() {
    while (i_ < sql_.size()) {
      char c = peek();
      // A line comment stops before its newline, which the next turn skips as a blank; one that
      // runs to the end of the text just ends there.
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        advance();
      } else if (c == '-' && peek(1) == '-') {
        while (i_ < sql_.size() && peek() != '\n') advance();
      } else if (c == '/' && peek(1) == '*') {
        skipBlockComment();
      } else {
        return;
      }
    }
  }

  // Block comments nest as on SQL Server: a quote in `/* /* */ ' */` is
  // comment, not the start of a literal.
  void skipBlockComment() {
    const size_t start = i_;
    int depth = 0;
    do {
      if (i_ + 1 >= sql_.size()) fail("unterminated comment", at(start));
      if (peek() == '/' && peek(1) == '*') {
        ++depth;
      } else if (peek() == '*' && peek(1) == '/') {
        --depth;
      } else {
        advance();
        continue;
      }
      advance();
      advance();
    } while (depth > 0);
  }

  // Reads up to `close`, a doubled `close` standing for one.
  void readQuoted(TokenSpan &t, char close, const char *what) {
    advance();  // opening character
    // The text runs from after the opening character to before the closing one, with doubled pairs
    // left as written. doubled tells value() to halve them: 'it''s' has text it''s and value it's.
    const size_t inside = i_;
    t.close = close;
    for (;;) {
      // An unterminated literal is reported where the token began, at the N or the opening quote.
      if (i_ >= sql_.size()) fail(std::string("unterminated ") + what, at(t.start));
      if (peek() == close) {
        if (peek(1) == close) {
          t.doubled = true;
          advance();
          advance();
          continue;
        }
        t.text = from(inside);
        advance();
        return;
      }
      advance();
    }
  }

  void readToken(TokenSpan &t) {
    char c = peek();
    if (c == '\'') {
      t.kind = TokenKind::String;
      readQuoted(t, '\'', "string literal");
    } else if ((c == 'N' || c == 'n') && peek(1) == '\'') {
      advance();
      t.kind = TokenKind::String;
      t.national = true;
      readQuoted(t, '\'', "string literal");
    } else if (c == '"') {
      // Only the dialect decides whether a double quote opens a string or a name.
      t.kind = dialect_.doubleQuoteIsString ? TokenKind::String : TokenKind::QuotedName;
      readQuoted(t, '"', dialect_.doubleQuoteIsString ? "string literal" : "quoted name");
    } else if (c == '[') {
      t.kind = TokenKind::QuotedName;
      readQuoted(t, ']', "bracketed name");
    } else if (c == '#' && dialect_.hashIsDate) {
      advance();
      t.kind = TokenKind::DateLiteral;
      const size_t inside = i_;
      while (i_ < sql_.size() && peek() != '#' && peek() != '\n') advance();
      if (peek() != '#') fail("unterminated date literal", at(t.start));
      t.text = from(inside);
      advance();
    } else if (startsWord(c) || c == '@' || c == '#') {
      t.kind = TokenKind::Word;
      advance();
      while (i_ < sql_.size() && continuesWord(peek())) advance();
      t.text = from(t.start);
    } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
      readNumber(t);
    } else if (c == ':' && (startsWord(peek(1)) || isDigit(peek(1)))) {
      t.kind = TokenKind::Parameter;
      advance();
      while (i_ < sql_.size() && (continuesWord(peek()))) advance();
      t.text = from(t.start);
    } else if (c == '?') {
      t.kind = TokenKind::Parameter;
      advance();
      t.text = from(t.start);
    } else {
      readSymbol(t);
    }
  }

  void readNumber(TokenSpan &t) {
    t.kind = TokenKind::Number;
    while (isDigit(peek())) advance();
    if (peek() == '.') {
      advance();
      while (isDigit(peek())) advance();
    }
    // The exponent is taken only with digits after it. Otherwise the 'e' stays unread and the
    // check below refuses it, so '1e' and '12abc' both fail as malformed numbers.
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
      advance();
      if (peek() == '+' || peek() == '-') advance();
      while (isDigit(peek())) advance();
    }
    t.text = from(t.start);
    if (startsWord(peek())) fail("malformed number '" + std::string(t.text) + peek() + "'", at(t.start));
  }

  void readSymbol(TokenSpan &t) {
    static const char *const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
    t.kind = TokenKind::Symbol;
    // Two-character operators are tried first, so '<=' is one symbol rather than '<' followed by
    // '='.
    for (const char *s : twoChar) {
      if (peek() == s[0] && peek(1) == s[1]) {
        advance();
        advance();
        t.text = from(t.start);
        return;
      }
    }
    static const std::string_view single = "=<>+-*/\\%&|^~(),.;";
    if (single.find(peek()) == std::string_view::npos) {
      fail("unexpected character '" + std::string(1, peek()) + "'", at(t.start));
    }
    advance();
    t.text = from(t.start);
  }

  std::string_view sql_;
  const DialectInfo &dialect_;
  size_t i_ = 0;
};

}  // namespace

bool Token::is(TokenKind k, std::string_view t) const { return kind == k && text == t; }

bool Token::isWord(std::string_view lowerWord) const {
  return kind == TokenKind::Word && lower(text) == lowerWord;
}

std::string TokenSpan::value() const {
  // Only quoted tokens can set doubled, so every other token returns its text unchanged.
  if (!doubled) return std::string(text);
  std::string single;
  single.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    single += text[k];
    if (text[k] == close) ++k;  // the second of a doubled pair
  }
  return single;
}

void scanTokens(std::string_view sql, const DialectInfo &dialect, std::vector<TokenSpan> &out) {
  Lexer(sql, dialect).run(out);
}

std::vector<Token> tokenize(std::string_view sql, const DialectInfo &dialect) {
  std::vector<TokenSpan> spans;
  scanTokens(sql, dialect, spans);
  std::vector<Token> out;
  out.reserve(spans.size() + 1);
  Positions positions(sql);
  int literals = 0;
  for (const TokenSpan &span : spans) {
    Token t;
    t.kind = span.kind;
    t.text = span.value();
    // Spans come in increasing start order, as Positions requires, so the whole text is counted
    // once.
    t.pos = positions.of(span.start);
    t.end = span.end;
    t.national = span.national;
    // Only String, Number and DateLiteral are numbered, from 0 in text order; quoted names and
    // parameters are not.
    if (t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::DateLiteral) {
      t.literal = literals++;
    }
    out.push_back(std::move(t));
  }
  Token end;
  // End is placed at the text's end, after any trailing blanks or comments.
  end.pos = positions.of(sql.size());
  out.push_back(std::move(end));
  return out;
}

// The message is the construct followed by " at line:column", for example "unterminated comment at
// 3:7".
TranslateError::TranslateError(const std::string &construct, int line, int column)
    : std::runtime_error(construct + " at " + std::to_string(line) + ":" + std::to_string(column)),
      construct_(construct),
      line_(line),
      column_(column) {}

void fail(const std::string &construct, const ast::Pos &pos) { throw TranslateError(construct, pos.line, pos.column); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace db::translate
