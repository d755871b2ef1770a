#pragma once

// The SQLite writer: prints the rewritten tree as SQLite statements. It throws
// TranslateError for anything left that SQLite cannot express.
//
// writer.cpp prints expressions, queries and DML; writer_ddl.cpp prints DDL
// and turns engine commands into actions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/dialect.h"
#include "db/translate/translate.h"

namespace db::translate {

Translation writeStatement(const ast::Statement &statement, const DialectInfo &dialect);

// How SQLite reads a number written in a statement: a 64-bit integer, a REAL,
// or (too long, or written another way) something a parameter cannot stand for.
enum class NumberForm { Integer, Decimal, Other };
NumberForm numberForm(std::string_view text);

// How a statement's own literals were written as numbered parameters: "?N"
// stands for literal N-1 of the text; `bound` says which literals became one.
struct LiteralParameters {
  std::vector<bool> bound;
  std::vector<std::string> values;  // the value each bound literal had in the text
};

// Writes a query or a change of rows (SELECT, INSERT, UPDATE, DELETE) with its
// literals as parameters where a parameter means the same as the literal;
// nullopt for any other statement.
std::optional<Translation> writeWithParameters(const ast::Statement &statement, const DialectInfo &dialect,
                                               LiteralParameters &parameters);

class SqlWriter {
 public:
  explicit SqlWriter(const DialectInfo &dialect) : dialect_(dialect) {}

  // names
  static std::string name(const ast::Name &n);
  static std::string quoted(const std::string &text);  // "text"
  static std::string literal(const std::string &text); // 'text'
  std::string tableName(const ast::QualifiedName &n, const ast::Pos &pos) const;
  static bool isTemporary(const ast::QualifiedName &n);

  // expressions and queries (writer.cpp)
  std::string expr(const ast::Expr &e, int minPrecedence = 0) const;
  std::string expr(const ast::ExprPtr &e, int minPrecedence = 0) const { return expr(*e, minPrecedence); }
  std::string select(const ast::Select &s) const;
  // `itemsAsWritten`: the result items keep their literals, as the keys of an
  // ORDER BY do, so that the two can be matched.
  std::string core(const ast::SelectCore &c, bool itemsAsWritten = false) const;
  std::string table(const ast::TableRef &t) const;
  std::string insert(const ast::Insert &s) const;
  std::string update(const ast::Update &s) const;
  std::string deleteStatement(const ast::Delete &s) const;

  // DDL (writer_ddl.cpp)
  std::vector<std::string> createTable(const ast::CreateTable &s) const;
  std::string createIndex(const ast::CreateIndex &s) const;
  std::string oneNullIndex(const std::string &table, const std::string &index,
                           const std::vector<ast::Name> &key) const;
  std::vector<std::string> alterAdd(const ast::AlterAddColumns &s) const;
  std::string columnDefinition(const ast::ColumnDef &c, bool autoIncrementKey) const;

 private:
  friend std::optional<Translation> writeWithParameters(const ast::Statement &, const DialectInfo &,
                                                        LiteralParameters &);
  struct ExprText;
  std::string literal(const ast::Literal &l) const;
  // Writes with the literals kept as they are (a result column's name is its
  // text; ORDER BY 1 names a column).
  template <typename Write>
  std::string asWritten(Write write) const;
  std::string call(const ast::Call &c) const;
  std::string orderBy(const std::vector<ast::OrderItem> &items) const;
  std::string defaultValue(const ast::Expr &e) const;
  const DialectInfo &dialect_;
  LiteralParameters *parameters_ = nullptr;
  mutable bool literalsAsWritten_ = false;
};

}  // namespace db::translate
