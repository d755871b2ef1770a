/*
 * Declares the free helpers and the one Typer class shared by the typing files, with Typer's
 * members grouped by the file that defines them. The helpers build and test expression nodes and
 * make types. A caller builds a Typer from a dialect and a catalog pointer and calls statement();
 * every other member is private and reached through it. A Scope pointer is passed down the walk,
 * with an outer scope given where a query sits inside another. Static members take everything from
 * their arguments, so they read neither the dialect flag nor the resolver.
 */
#pragma once

// The typing pass of applyTypes (typing.h), shared by the files that make it
// up: one Typer walks a statement, works out the types of its expressions and
// writes out the conversions SQL Server would make.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/dialect.h"
#include "db/translate/scope.h"
#include "db/translate/typing.h"

namespace db::translate::typing {

// ---- types (sql_type.cpp) ----

SqlType kindOnly(SqlType::Kind kind);
SqlType decimalOfScale(int scale);
SqlType typeOfText(std::string_view text);
// SQL Server's order of precedence among the kinds a result can take.
int rank(SqlType::Kind k);

// ---- nodes the rewrites read and make (typing_nodes.cpp) ----

bool isComparison(ast::BinOp op);
bool isArithmetic(ast::BinOp op);
ast::ExprPtr textLiteral(std::string value, ast::Pos pos);
ast::ExprPtr callOf(std::string name, std::vector<ast::ExprPtr> args, ast::Pos pos);
// Both take the expression by non-const reference, so they can put the wrapping node into the same
// slot.
void wrapInConversion(ast::ExprPtr &e, const char *function, const std::string &type);
void wrapInCollation(ast::ExprPtr &e, const char *collation);
bool isNullLiteral(const ast::ExprPtr &e);
bool isBareColumn(const ast::ExprPtr &e);
bool isCollated(const ast::ExprPtr &e);

class Typer {
 public:
  // Only whether the dialect is T-SQL is kept from DialectInfo; no other dialect setting reaches
  // the members.
  Typer(const DialectInfo &dialect, const Catalog *catalog) : tsql_(dialect.id == Dialect::TSql), resolver_(catalog) {}

  void statement(ast::Statement &s);

 private:
  // ---- the statements, their sources and queries (typing.cpp) ----

  Source namedSource(const ast::QualifiedName &name, const std::optional<ast::Name> &alias) const;
  void addSources(std::vector<ast::TableRefPtr> &from, Scope &scope, const Scope *outer);
  void addSource(ast::TableRef &ref, Scope &scope, const Scope *outer);
  void joinConditions(ast::TableRef &ref, const Scope &scope);
  static const Catalog::Column *catalogColumn(const ast::Column &c, const Scope *scope);
  static SqlType columnType(const ast::Column &c, const Scope *scope);
  void addResultColumns(const ast::SelectItem &item, const SqlType &type, const Scope &scope,
                        std::vector<Catalog::Column> &out);
  std::vector<Catalog::Column> select(ast::Select &s, const Scope *outer, bool itemsCompared);
  void commonTable(ast::CommonTable &t, const Scope *outer);
  std::vector<Catalog::Column> selectBody(ast::Select &s, const Scope *outer, bool itemsCompared);
  static void collateItem(ast::ExprPtr &e, const SqlType &t);
  void collateDateTimeKey(ast::ExprPtr &key, const Scope *scope);

  // ---- the types of expressions (typing_types.cpp) ----

  SqlType typeOf(const ast::ExprPtr &e, const Scope *scope) const;
  SqlType typeOf(const ast::Expr &e, const Scope *scope) const;
  Scope scopeOfCore(const ast::SelectCore &core, const Scope *outer) const;
  void collectNamed(const ast::TableRef &ref, Scope &scope) const;
  static SqlType combine(ast::BinOp op, const SqlType &a, const SqlType &b);
  static SqlType higher(const SqlType &a, const SqlType &b);
  SqlType callType(const ast::Call &c, const Scope *scope) const;

  // ---- the rewrites of expressions (typing_rewrite.cpp) ----

  void expr(ast::ExprPtr &e, const Scope *scope);
  void rewrite(ast::ExprPtr &e, const Scope *scope);
  void widenWholeResults(const SqlType &type, const std::vector<ast::ExprPtr *> &results, const Scope *scope);
  void rewriteCall(ast::ExprPtr &e, ast::Call &c, const Scope *scope);
  static void roundToWhole(ast::ExprPtr &value);
  void showDecimalsAsText(ast::Call &c, const Scope *scope);
  static std::string storageOf(const SqlType &t);

  // ---- SQL Server's result types (typing_results.cpp) ----

  void arithmeticByType(ast::ExprPtr &e, ast::Binary &b, const Scope *scope);
  static void replaceByCall(ast::ExprPtr &e, ast::Binary &b, const char *name);
  static std::string conversionName(const SqlType &t);
  void convertTo(ast::ExprPtr &e, const SqlType &target, const Scope *scope);
  void convertTextResults(const SqlType &type, const std::vector<ast::ExprPtr *> &results, const Scope *scope);
  static void numberToText(ast::Call &convert, const SqlType &source);

  // ---- comparisons (typing_compare.cpp) ----

  void comparePair(ast::ExprPtr &left, ast::ExprPtr &right, const Scope *scope);
  void convertNumberToDateTime(ast::ExprPtr &a, ast::ExprPtr &b, const Scope *scope);
  void convertTextToNumber(ast::ExprPtr &a, ast::ExprPtr &b, const Scope *scope);
  static void convertTextToNumber(ast::ExprPtr &a, const SqlType &ta, ast::ExprPtr &b, const SqlType &tb);
  static std::string comparedNumberType(const SqlType &t);
  void convertTextToNumber(ast::ExprPtr &operand, ast::Select &query, const Scope *scope);
  // Pass items to also collect a pointer to each select item together with its type, so callers
  // can change the items in place; the default null skips that.
  bool columnOf(ast::Select &query, const Scope *scope, SqlType &column,
                std::vector<std::pair<ast::ExprPtr *, SqlType>> *items = nullptr);
  void collateDateTimes(ast::ExprPtr &a, ast::ExprPtr &b, const Scope *scope);
  bool comparesInstants(const ast::ExprPtr &a, const ast::ExprPtr &b, const Scope *scope) const;
  void collateDateTimes(ast::In &in, const Scope *scope);

  // ---- storing: INSERT, UPDATE and SELECT .. INTO (typing_store.cpp) ----

  static std::string columnDefinition(const Catalog::Column &c);
  void keepIdentity(const ast::Select &query, std::vector<Catalog::Column> &columns) const;
  void createTableAs(ast::CreateTableAs &n);
  bool needsStore(const SqlType &t) const;
  static bool storedAsGiven(const SqlType &column, const SqlType &value);
  void store(ast::ExprPtr &value, const SqlType &t, const Scope *scope);
  std::vector<SqlType> columnTypes(const Source &table, const std::vector<ast::Name> &names) const;
  void insert(ast::Insert &n);
  void identityOfInsert(ast::Insert &n, const Source &table);
  void update(ast::Update &n);

  // Set once in the constructor; the static members cannot read it.
  bool tsql_;
  Resolver resolver_;
  // Starts true, and the const members cannot clear it, so only the non-const walk can record an
  // unexpanded *.
  bool complete_ = true;  // every * of the queries met expanded to known columns
};

}  // namespace db::translate::typing
