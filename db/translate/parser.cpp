/*
 * Parses SQL text of either dialect into one statement tree, or one MERGE. parseStatement and
 * parseMerge tokenize the text, run a Parser over the tokens, then call expectEnd so that nothing
 * follows but one ';'. The Parser reads tokens through a cursor, pos_, that never moves past the
 * last token. Errors go through fail, which never returns and reports the offending token's
 * position. Nesting counts tree depth in depth_ against kMaxDepth, and dialect_ supplies the words
 * and rules that differ between the dialects.
 */
#include "db/translate/parser.h"

#include <algorithm>
#include <iterator>

#include "db/translate/translate.h"

namespace db::translate {

namespace {

// Words a T-SQL statement begins with. SQL Server reserves them all, so one
// of them after a complete statement begins the next; it never names an alias.
const char *const kStatementWords[] = {
    "select",  "insert",   "update",  "delete",     "merge",    "create",     "alter",       "drop",
    "exec",    "execute",  "backup",  "restore",    "truncate", "go",         "declare",     "if",
    "else",    "while",    "set",     "with",       "begin",    "commit",     "rollback",    "save",
    "print",   "use",      "return",  "goto",       "break",    "continue",   "raiserror",   "waitfor",
    "grant",   "revoke",   "deny",    "dbcc",       "kill",     "open",       "close",       "fetch",
    "deallocate", "bulk",  "checkpoint", "reconfigure", "shutdown", "readtext", "writetext", "updatetext"};

// Shows a token in error messages the way the source would write it, e.g. a quoted name Order as
// [Order] and a Jet date as #text#.
std::string describe(const Token &t) {
  switch (t.kind) {
    case TokenKind::End: return "end of text";
    case TokenKind::String: return "'" + t.text + "'";
    case TokenKind::QuotedName: return "[" + t.text + "]";
    case TokenKind::DateLiteral: return "#" + t.text + "#";
    default: return "'" + t.text + "'";
  }
}

}  // namespace

// Checks the token against every entry of kStatementWords. optionalAlias uses it to avoid taking
// the next statement's first word as an alias, and expectEnd uses it to report several statements.
bool beginsStatement(const Token &t) {
  return std::any_of(std::begin(kStatementWords), std::end(kStatementWords), [&](const char *word) { return t.isWord(word); });
}

Parser::Parser(std::vector<Token> tokens, const DialectInfo &dialect)
    : tokens_(std::move(tokens)), dialect_(dialect) {}

// An index past the end returns the last token, so lookahead near the end keeps seeing it; tokens_
// must not be empty.
const Token &Parser::peek(size_t ahead) const {
  size_t i = pos_ + ahead;
  return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

const Token &Parser::next() {
  const Token &t = peek();
  // The cursor stops on the last token: with 3 tokens, pos_ stays at 2, and further calls return
  // that same token again.
  if (pos_ < tokens_.size() - 1) ++pos_;
  return t;
}

bool Parser::acceptWord(std::string_view lowerWord) {
  if (!atWord(lowerWord)) return false;
  next();
  return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
  if (!atSymbol(symbol)) return false;
  next();
  return true;
}

void Parser::expectWord(std::string_view lowerWord) {
  if (!acceptWord(lowerWord)) {
    fail("expected " + std::string(lowerWord) + ", found " + describe(peek()), peek());
  }
}

void Parser::expectSymbol(std::string_view symbol) {
  if (!acceptSymbol(symbol)) {
    fail("expected '" + std::string(symbol) + "', found " + describe(peek()), peek());
  }
}

void Parser::fail(const std::string &what, const Token &at) const {
  translate::fail(what, at.pos);
}

void Parser::unexpected(const Token &at) const { fail("unexpected " + describe(at), at); }

// Only Jet refuses; T-SQL accepts the construct.
void Parser::tsqlOnly(const char *construct, const Token &at) const {
  if (dialect_.id == Dialect::Jet) fail(std::string(construct) + " is not supported in Access SQL", at);
}

// Adds the levels one at a time so each one is checked against kMaxDepth; the destructor takes
// back levels_.
Parser::Nesting::Nesting(Parser &parser, const Token &at, int levels) : parser_(parser), levels_(0) {
  for (int i = 0; i < levels; ++i) deepen(at);
}

void Parser::Nesting::deepen(const Token &at) {
  // The check comes before the increment, so depth_ never exceeds kMaxDepth: at 1000, one more
  // level fails.
  if (parser_.depth_ >= kMaxDepth) {
    parser_.fail("statement nested more than " + std::to_string(kMaxDepth) + " levels deep", at);
  }
  ++parser_.depth_;
  ++levels_;
}

// A quoted name is always a name; a bare word is one only if the dialect neither reserves it nor
// uses it as a binary operator.
bool Parser::atNameToken(size_t ahead) const {
  const Token &t = peek(ahead);
  if (t.kind == TokenKind::QuotedName) return true;
  return t.kind == TokenKind::Word && !dialect_.reserved.count(lower(t.text)) &&
         !dialect_.binaryOperator(lower(t.text));
}

ast::Name Parser::name(const char *what) {
  if (!atNameToken()) fail(std::string("expected ") + what + ", found " + describe(peek()), peek());
  const Token &t = next();
  // The flag records whether the name was quoted, so later steps can tell [x] from x.
  return {t.text, t.kind == TokenKind::QuotedName};
}

ast::QualifiedName Parser::qualifiedName(const char *what) {
  ast::QualifiedName parts;
  parts.push_back(name(what));
  while (atSymbol(".")) {
    next();
    // "db..table" leaves the schema out
    while (atSymbol(".")) {
      parts.push_back({"", false});
      next();
    }
    parts.push_back(name(what));
  }
  return parts;
}

std::optional<ast::Name> Parser::optionalAlias() {
  if (acceptWord("as")) {
    // A string after AS becomes the alias, marked as quoted.
    if (peek().kind == TokenKind::String) {  // T-SQL: expr AS 'alias'
      const Token &t = next();
      return ast::Name{t.text, true};
    }
    return name("alias");
  }
  // Without AS, a name token is an alias unless it begins a statement.
  if (atNameToken() && !beginsStatement(peek())) return name("alias");
  return std::nullopt;
}

ast::Statement Parser::statement() {
  // A ';' is skipped only when WITH follows it.
  if (atSymbol(";") && atWord("with", 1)) next();  // ";with": the T-SQL habit of ending what came before
  const Token &start = peek();
  std::vector<ast::CommonTable> with;
  if (start.isWord("with")) {
    with = commonTables();
    if (atWord("delete") || atWord("update")) {
      // next() consumes DELETE or UPDATE before the sub-parser runs, and the common tables go only
      // into node types that have a with member.
      ast::Statement changed = next().isWord("delete") ? deleteStatement(start) : update(start);
      std::visit([&](auto &n) {
        if constexpr (requires { n.with; }) n.with = std::move(with);
      }, changed.node);
      return changed;
    }
    if (!atSelectStart()) {
      fail("WITH before " + lower(peek().text) + " is not supported; only before SELECT, UPDATE or DELETE", peek());
    }
  }
  // A leading WITH reaches this branch after its common tables have been read; select() then
  // parses the query that follows them.
  if (start.isWord("select") || start.isSymbol("(") || start.isWord("with")) {
    ast::SelectPtr query = select();
    query->with = std::move(with);
    if (atWord("option")) queryOptions(*query);
    return {ast::SelectStmt{std::move(query), {}}, start.pos};
  }
  // Consumes the leading word, so each sub-parser starts just after its keyword.
  next();
  if (start.isWord("insert")) return insert(start);
  if (start.isWord("update")) return update(start);
  if (start.isWord("delete")) return deleteStatement(start);
  if (start.isWord("create")) return create(start);
  if (start.isWord("drop")) return drop(start);
  if (start.isWord("alter")) return alter(start);
  if (start.isWord("backup")) return backup(start);
  if (start.isWord("exec") || start.isWord("execute")) return exec(start);
  if (start.isWord("sp_attach_db")) {
    // sp_attach_db is itself the procedure's name, so the cursor steps back and exec reads it as
    // that name.
    --pos_;
    return exec(start);
  }
  // Only SET IDENTITY_INSERT is parsed; any other SET reaches the unsupported-statement error.
  if (start.isWord("set") && atWord("identity_insert")) return identityInsert(start);
  if (start.isWord("truncate")) {
    expectWord("table");
    return {ast::TruncateTable{qualifiedName("table name")}, start.pos};
  }
  if (start.isWord("transform")) fail("TRANSFORM .. PIVOT (a crosstab query) is not supported", start);
  if (start.kind == TokenKind::End) fail("empty statement", start);
  fail("unsupported statement " + describe(start), start);
}

void Parser::expectEnd() {
  const bool ended = acceptSymbol(";");
  const Token &t = peek();
  if (t.kind == TokenKind::End) return;
  // A WITH directly after a statement that lacks ';' gets this message rather than the general
  // one.
  if (t.isWord("with") && !ended) {
    fail("a statement before WITH (a common table expression) must end with ';'", t);
  }
  if (beginsStatement(t)) fail("several statements in one text", t);
  if (t.isSymbol(";")) fail("several statements in one text", t);
  unexpected(t);
}

std::optional<ast::Merge> parseMerge(std::string_view sql, const DialectInfo &dialect) {
  Parser parser(tokenize(sql, dialect), dialect);
  // Returns nullopt without parsing anything when the first token is not MERGE.
  if (!parser.atMerge()) return std::nullopt;
  ast::Merge merge = parser.merge();
  parser.expectEnd();
  return merge;
}

ast::Statement parseStatement(std::string_view sql, const DialectInfo &dialect) {
  Parser parser(tokenize(sql, dialect), dialect);
  ast::Statement statement = parser.statement();
  parser.expectEnd();
  return statement;
}

}  // namespace db::translate
