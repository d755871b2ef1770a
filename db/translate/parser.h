#pragma once

// One recursive-descent parser for both dialects; what differs is looked up in
// the DialectInfo tables. The parser only builds the tree: all translation
// happens in the rewrites and the writer.
//
// The parser's code is split by subject: parse_expr.cpp (expressions),
// parse_query.cpp (SELECT and DML), parse_ddl.cpp (DDL and engine commands).

#include <optional>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/dialect.h"
#include "db/translate/tokenizer.h"

namespace db::translate {

// Parses exactly one statement (one trailing ";" allowed).
ast::Statement parseStatement(std::string_view sql, const DialectInfo &dialect);

// The MERGE statement the text is; nullopt for a text that does not begin with MERGE.
std::optional<ast::Merge> parseMerge(std::string_view sql, const DialectInfo &dialect);

// A word that begins a statement; after a complete statement it begins the
// next one, even without ";" between them.
bool beginsStatement(const Token &t);

// The text between Jet's "#" signs as "yyyy-MM-dd HH:mm:ss"; empty when malformed.
std::string canonicalJetDate(std::string_view text);

// The grouping sets of a GROUP BY, each the indexes of its keys.
using GroupingSets = std::vector<std::vector<size_t>>;

class Parser {
 public:
  Parser(std::vector<Token> tokens, const DialectInfo &dialect);

  ast::Statement statement();
  void expectEnd();
  bool atMerge() const { return atWord("merge"); }
  ast::Merge merge();

 private:
  friend struct ParserAccess;

  // token cursor
  const Token &peek(size_t ahead = 0) const;
  const Token &next();
  bool acceptWord(std::string_view lowerWord);
  bool acceptSymbol(std::string_view symbol);
  void expectWord(std::string_view lowerWord);
  void expectSymbol(std::string_view symbol);
  [[noreturn]] void fail(const std::string &what, const Token &at) const;
  [[noreturn]] void unexpected(const Token &at) const;
  // Refuses a construct of T-SQL met in Access SQL.
  void tsqlOnly(const char *construct, const Token &at) const;
  bool atWord(std::string_view lowerWord, size_t ahead = 0) const {
    return peek(ahead).isWord(lowerWord);
  }
  bool atSymbol(std::string_view s, size_t ahead = 0) const { return peek(ahead).isSymbol(s); }
  bool atNameToken(size_t ahead = 0) const;  // a word that is no reserved word, or a quoted name

  // names
  ast::Name name(const char *what);
  ast::QualifiedName qualifiedName(const char *what);
  std::optional<ast::Name> optionalAlias();

  // expressions (parse_expr.cpp)
  ast::ExprPtr expr(int minPrecedence = 0);
  ast::ExprPtr unary();
  ast::ExprPtr postfix(ast::ExprPtr left, int minPrecedence);
  ast::ExprPtr quantifiedSubquery();
  ast::ExprPtr primary();
  ast::ExprPtr wordExpr();
  ast::ExprPtr call(const Token &nameToken);
  ast::ExprPtr caseExpr(const Token &start);
  ast::ExprPtr literal(const Token &t);
  ast::TypeName typeName();
  std::vector<ast::ExprPtr> exprList();

  // queries and DML (parse_query.cpp)
  ast::SelectPtr select();
  std::vector<ast::CommonTable> commonTables();
  ast::TableRefPtr valuesTable(const Token &start);
  std::vector<ast::Name> derivedColumns();
  void queryOptions(ast::Select &query);
  void forXml(ast::Select &query);
  void xmlValue(ast::Select &query);
  std::unique_ptr<ast::Window> window();
  ast::TableRefPtr pivot(ast::TableRefPtr source);
  ast::TableRefPtr unpivot(ast::TableRefPtr source);
  void rotation(const char *form, ast::Name &column, std::vector<ast::Name> &names, std::optional<ast::Name> &alias);
  ast::SelectPtr parenthesizedSelect();
  ast::SelectCore selectMember();
  bool atSelectStart(size_t ahead = 0) const;
  ast::SelectCore selectCore();
  ast::SelectItem selectItem();
  std::vector<ast::TableRefPtr> fromList();
  ast::TableRefPtr tableRef();
  ast::TableRefPtr tablePrimary();
  ast::TableRefPtr tableSource();
  std::vector<ast::OrderItem> orderBy();

  // GROUP BY and its subtotal forms (parse_grouping.cpp)
  void groupBy(ast::SelectCore &core);
  GroupingSets groupingElement(ast::SelectCore &core);
  GroupingSets subtotalList(ast::SelectCore &core, bool cube);
  std::vector<size_t> groupingKeys(ast::SelectCore &core);
  ast::Statement insert(const Token &start);
  ast::Statement update(const Token &start);
  std::vector<ast::Assignment> assignments();
  ast::MergeClause mergeClause();
  ast::Statement deleteStatement(const Token &start);

  // DDL and engine commands (parse_ddl.cpp)
  ast::Statement create(const Token &start);
  ast::Statement createTable(const Token &start);
  ast::Statement createIndex(const Token &start, bool unique);
  ast::Statement createView(const Token &start, bool alter);
  ast::Statement drop(const Token &start);
  ast::Statement alter(const Token &start);
  ast::Statement backup(const Token &start);
  ast::Statement identityInsert(const Token &start);
  ast::Statement exec(const Token &start);
  ast::ColumnDef columnDef();
  ast::TableConstraint tableConstraint(std::optional<ast::Name> name, const Token &start);
  std::vector<ast::Name> nameList();
  std::string textArgument(const char *what);

  // Every nesting (parentheses, a subquery, an operand of a sign) and every
  // operator of a chain adds one level. The tree is walked recursively by the
  // rewrites and the writer, so its depth must stay far below what a thread's
  // stack holds.
  static constexpr int kMaxDepth = 1000;
  static constexpr int kLevelsOfAQuery = 10;
  class Nesting {
   public:
    Nesting(Parser &parser, const Token &at, int levels = 1);
    ~Nesting() { parser_.depth_ -= levels_; }
    void deepen(const Token &at);
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

   private:
    Parser &parser_;
    int levels_;
  };

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  const DialectInfo &dialect_;
  int depth_ = 0;
};

}  // namespace db::translate
