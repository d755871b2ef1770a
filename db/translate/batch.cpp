#include "db/translate/batch.h"

#include "db/translate/parser.h"

#include <algorithm>
#include <cctype>

namespace db::translate {

// The parser's cursor, to parse a batch's statements one after another.
struct ParserAccess {
  static size_t &position(Parser &parser) { return parser.pos_; }
  static void expression(Parser &parser) { parser.expr(); }
  static ast::Name name(Parser &parser) { return parser.name("database name"); }
};

namespace {

// Byte offsets of token positions (line, column in characters).
class Offsets {
 public:
  explicit Offsets(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') lineStarts_.push_back(i + 1);
    }
  }
  std::string_view text() const { return text_; }
  size_t of(const Token &token) const {
    if (token.kind == TokenKind::End) return text_.size();
    size_t at = lineStarts_[static_cast<size_t>(token.pos.line - 1)];
    for (int column = 1; column < token.pos.column; ++at) {
      if (at + 1 >= text_.size() || (static_cast<unsigned char>(text_[at + 1]) & 0xC0) != 0x80) ++column;
    }
    return at;
  }

 private:
  std::string_view text_;
  std::vector<size_t> lineStarts_;
};

// The transaction statement at tokens[i], and the index after it; i when there is none.
size_t transactionStatement(const std::vector<Token> &tokens, size_t i, const DialectInfo &dialect,
                            BatchStatement::Kind &kind) {
  const Token &first = tokens[i];
  auto at = [&](size_t k) -> const Token & { return tokens[std::min(k, tokens.size() - 1)]; };
  size_t next = i + 1;
  if (first.isWord("begin")) {
    if (!at(next).isWord("tran") && !at(next).isWord("transaction")) return i;
    kind = BatchStatement::Kind::BeginTransaction;
  } else if (first.isWord("commit") || first.isWord("rollback")) {
    kind = first.isWord("commit") ? BatchStatement::Kind::Commit : BatchStatement::Kind::Rollback;
    if (at(next).isWord("work")) return next + 1;
    if (!at(next).isWord("tran") && !at(next).isWord("transaction")) return next;
  } else {
    return i;
  }
  ++next;  // TRAN or TRANSACTION, then perhaps the transaction's name
  const Token &name = at(next);
  const bool named = name.kind == TokenKind::QuotedName ||
                     (name.kind == TokenKind::Word && !dialect.reserved.count(lower(name.text)) && !beginsStatement(name));
  return named ? next + 1 : next;
}

// SET NOCOUNT ON|OFF, PRINT or USE at the parser's cursor, which it moves past
// the statement; false, the cursor left, for any other statement.
bool sessionStatement(Parser &parser, const std::vector<Token> &tokens, const Offsets &offsets, BatchStatement &statement) {
  size_t &position = ParserAccess::position(parser);
  const Token &first = tokens[position];
  const Token &second = tokens[std::min(position + 1, tokens.size() - 1)];
  const Token &third = tokens[std::min(position + 2, tokens.size() - 1)];
  if (first.isWord("set") && second.isWord("nocount") && (third.isWord("on") || third.isWord("off"))) {
    statement.kind = third.isWord("on") ? BatchStatement::Kind::NoCountOn : BatchStatement::Kind::NoCountOff;
    position += 3;
    return true;
  }
  if (first.isWord("print")) {
    statement.kind = BatchStatement::Kind::Print;
    ++position;
    const size_t begin = offsets.of(tokens[position]);
    ParserAccess::expression(parser);
    statement.operand = std::string(offsets.text().substr(begin, offsets.of(tokens[position]) - begin));
    while (!statement.operand.empty() && std::isspace(static_cast<unsigned char>(statement.operand.back()))) statement.operand.pop_back();
    return true;
  }
  if (first.isWord("use")) {
    statement.kind = BatchStatement::Kind::Use;
    ++position;
    statement.operand = ParserAccess::name(parser).text;
    return true;
  }
  return false;
}

}  // namespace

std::vector<BatchStatement> splitBatch(std::string_view batch, Dialect dialect) {
  const DialectInfo &info = dialectInfo(dialect);
  const std::vector<Token> tokens = tokenize(batch, info);
  Parser parser(tokens, info);
  const Offsets offsets(batch);
  size_t &position = ParserAccess::position(parser);
  std::vector<BatchStatement> statements;
  size_t begin = 0;
  bool ended = true;  // the statement before ended with ";", or there was none
  while (tokens[position].kind != TokenKind::End) {
    const Token &token = tokens[position];
    if (token.isSymbol(";")) {
      begin = offsets.of(token) + 1;
      ended = true;
      ++position;
      continue;
    }
    if (token.isWord("with") && !ended) {
      fail("Incorrect syntax near the keyword 'with'. If this statement is a common table expression, the previous "
           "statement must be terminated with a semicolon.",
           token.pos);
    }
    BatchStatement statement;
    const size_t after = transactionStatement(tokens, position, info, statement.kind);
    if (after != position) {
      position = after;
    } else if (dialect != Dialect::TSql || !sessionStatement(parser, tokens, offsets, statement)) {
      if (parser.atMerge()) {
        parser.merge();
        if (!tokens[position].isSymbol(";")) {
          fail("A MERGE statement must be terminated by a semi-colon (;).", tokens[position].pos);
        }
      } else {
        parser.statement();
      }
    }
    statement.begin = begin;
    statement.end = offsets.of(tokens[position]);
    statements.push_back(statement);
    begin = statement.end;
    ended = false;
  }
  return statements;
}

}  // namespace db::translate
