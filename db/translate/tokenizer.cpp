#include "db/translate/tokenizer.h"

#include "db/translate/translate.h"

namespace db::translate {

namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }  // UTF-8 of a name
bool startsWord(char c) { return isAsciiAlpha(c) || c == '_' || isHigh(c); }
bool continuesWord(char c) {
  return isAsciiAlpha(c) || isDigit(c) || c == '_' || c == '@' || c == '#' || c == '$' ||
         isHigh(c);
}

class Lexer {
 public:
  Lexer(std::string_view sql, const DialectInfo &dialect) : sql_(sql), dialect_(dialect) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    // About one token in five characters of a statement: growing the list
    // step by step would move every token several times.
    out.reserve(sql_.size() / 4 + 4);
    for (;;) {
      skipBlanks();
      Token t;
      t.pos = here();
      if (i_ >= sql_.size()) {
        out.push_back(t);
        return out;
      }
      readToken(t);
      t.end = i_;
      if (t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::DateLiteral) {
        t.literal = literals_++;
      }
      out.push_back(std::move(t));
    }
  }

 private:
  int literals_ = 0;
  // Columns count characters, not bytes, so that Chinese names do not shift them.
  // Positions are asked for in increasing order: the count goes on from the
  // last one, so a long line is read once, not once per token.
  ast::Pos here() const {
    if (countedLine_ != line_ || countedTo_ < lineStart_ || countedTo_ > i_) {
      countedLine_ = line_;
      countedTo_ = lineStart_;
      countedColumn_ = 1;
    }
    for (; countedTo_ < i_; ++countedTo_) {
      if ((static_cast<unsigned char>(sql_[countedTo_]) & 0xC0) != 0x80) ++countedColumn_;
    }
    return {line_, countedColumn_};
  }
  char peek(size_t ahead = 0) const { return i_ + ahead < sql_.size() ? sql_[i_ + ahead] : '\0'; }
  void advance() {
    if (sql_[i_] == '\n') {
      ++line_;
      lineStart_ = i_ + 1;
    }
    ++i_;
  }

  void skipBlanks() {
    while (i_ < sql_.size()) {
      char c = peek();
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
    const ast::Pos start = here();
    int depth = 0;
    do {
      if (i_ + 1 >= sql_.size()) fail("unterminated comment", start);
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
  std::string readQuoted(char close, const char *what, const ast::Pos &start) {
    advance();  // opening character
    std::string text;
    for (;;) {
      if (i_ >= sql_.size()) fail(std::string("unterminated ") + what, start);
      char c = peek();
      if (c == close) {
        if (peek(1) == close) {
          text += close;
          advance();
          advance();
          continue;
        }
        advance();
        return text;
      }
      text += c;
      advance();
    }
  }

  void readToken(Token &t) {
    char c = peek();
    if (c == '\'') {
      t.kind = TokenKind::String;
      t.text = readQuoted('\'', "string literal", t.pos);
    } else if ((c == 'N' || c == 'n') && peek(1) == '\'') {
      advance();
      t.kind = TokenKind::String;
      t.national = true;
      t.text = readQuoted('\'', "string literal", t.pos);
    } else if (c == '"') {
      t.kind = dialect_.doubleQuoteIsString ? TokenKind::String : TokenKind::QuotedName;
      t.text = readQuoted('"', dialect_.doubleQuoteIsString ? "string literal" : "quoted name",
                          t.pos);
    } else if (c == '[') {
      t.kind = TokenKind::QuotedName;
      t.text = readQuoted(']', "bracketed name", t.pos);
    } else if (c == '#' && dialect_.hashIsDate) {
      advance();
      t.kind = TokenKind::DateLiteral;
      while (i_ < sql_.size() && peek() != '#' && peek() != '\n') t.text += sql_[i_], advance();
      if (peek() != '#') fail("unterminated date literal", t.pos);
      advance();
    } else if (startsWord(c) || c == '@' || c == '#') {
      t.kind = TokenKind::Word;
      while (i_ < sql_.size() && (t.text.empty() ? (startsWord(peek()) || peek() == '@' ||
                                                    peek() == '#')
                                                 : continuesWord(peek()))) {
        t.text += peek();
        advance();
      }
    } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
      readNumber(t);
    } else if (c == ':' && (startsWord(peek(1)) || isDigit(peek(1)))) {
      t.kind = TokenKind::Parameter;
      t.text = ":";
      advance();
      while (i_ < sql_.size() && (continuesWord(peek()))) t.text += peek(), advance();
    } else if (c == '?') {
      t.kind = TokenKind::Parameter;
      t.text = "?";
      advance();
    } else {
      readSymbol(t);
    }
  }

  void readNumber(Token &t) {
    t.kind = TokenKind::Number;
    while (isDigit(peek())) t.text += peek(), advance();
    if (peek() == '.') {
      t.text += '.';
      advance();
      while (isDigit(peek())) t.text += peek(), advance();
    }
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
      t.text += peek();
      advance();
      if (peek() == '+' || peek() == '-') t.text += peek(), advance();
      while (isDigit(peek())) t.text += peek(), advance();
    }
    if (startsWord(peek())) fail("malformed number '" + t.text + peek() + "'", t.pos);
  }

  void readSymbol(Token &t) {
    static const char *const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
    t.kind = TokenKind::Symbol;
    for (const char *s : twoChar) {
      if (peek() == s[0] && peek(1) == s[1]) {
        t.text = s;
        advance();
        advance();
        return;
      }
    }
    static const std::string_view single = "=<>+-*/\\%&|^~(),.;";
    if (single.find(peek()) == std::string_view::npos) {
      fail("unexpected character '" + std::string(1, peek()) + "'", t.pos);
    }
    t.text = std::string(1, peek());
    advance();
  }

  std::string_view sql_;
  const DialectInfo &dialect_;
  size_t i_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
  mutable int countedLine_ = 0;
  mutable size_t countedTo_ = 0;
  mutable int countedColumn_ = 1;
};

}  // namespace

bool Token::is(TokenKind k, std::string_view t) const { return kind == k && text == t; }

bool Token::isWord(std::string_view lowerWord) const {
  return kind == TokenKind::Word && lower(text) == lowerWord;
}

std::vector<Token> tokenize(std::string_view sql, const DialectInfo &dialect) {
  return Lexer(sql, dialect).run();
}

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
