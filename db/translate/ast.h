#pragma once

// The neutral syntax tree that both readers (T-SQL, Jet) build and the SQLite
// writer prints. Rewrites (rewrite.h) change it in place between the two.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace db::translate::ast {

struct Pos {
  int line = 1;
  int column = 1;
};

struct Expr;
struct Select;
struct TableRef;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;
using TableRefPtr = std::unique_ptr<TableRef>;

// An identifier as written; `quoted` when it came in brackets or double quotes.
struct Name {
  std::string text;
  bool quoted = false;
};
using QualifiedName = std::vector<Name>;  // [schema.]table or [qualifier.]column

// ---- expressions ----------------------------------------------------------

struct Literal {
  enum class Kind { Number, String, Date, Null };
  Kind kind = Kind::Null;
  // the number as written, the string's value (unquoted), or a Jet #date# as
  // "yyyy-MM-dd HH:mm:ss"
  std::string text;
  // Which literal of the statement text this one stands for (0 the first);
  // -1 for a literal the translation made up.
  int source = -1;
  bool national = false;  // N'..'
};
struct Column {
  QualifiedName parts;
};
struct Star {
  QualifiedName qualifier;  // empty for a plain *
};
struct Parameter {
  std::string name;  // ":bz" or "?"
};
struct Variable {
  std::string name;  // "@x", "@@identity"
};
// A type given as an argument (convert's first argument, cast's target).
struct TypeName {
  std::string name;                // as written
  std::vector<std::string> args;   // "20", "18", "2", "max"
};
struct Unary {
  enum class Op { Neg, Plus, Not, BitNot };
  Op op;
  ExprPtr operand;
};
enum class BinOp {
  Add, Sub, Mul, Div, IntDiv, Mod, Concat, BitAnd, BitOr, BitXor,
  Eq, Ne, Lt, Le, Gt, Ge, And, Or
};
struct Binary {
  BinOp op;
  ExprPtr left, right;
};
struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};
// OVER (PARTITION BY .. ORDER BY ..) of a ranking or aggregate function.
struct Window {
  std::vector<ExprPtr> partitionBy;
  std::vector<OrderItem> orderBy;
};
// A comparison with ALL, ANY or SOME has as its right operand a Call named
// "all" or "any" whose one argument is the Subquery; the quantified-comparison
// rewrite turns it into EXISTS tests before anything else reads the call.
struct Call {
  std::string name;  // lower case
  std::vector<ExprPtr> args;
  bool distinct = false;  // count(distinct x)
  bool star = false;      // count(*)
  std::unique_ptr<Window> over{};
};
struct Case {
  ExprPtr operand;  // null for a searched CASE
  std::vector<std::pair<ExprPtr, ExprPtr>> whens;
  ExprPtr otherwise;
};
struct In {
  ExprPtr operand;
  std::vector<ExprPtr> list;
  SelectPtr query;  // set instead of list for IN (SELECT ...)
  bool negated = false;
};
struct Exists {
  SelectPtr query;
};
struct Subquery {
  SelectPtr query;
};
struct Between {
  ExprPtr operand, low, high;
  bool negated = false;
};
struct Like {
  ExprPtr operand, pattern, escape;
  bool negated = false;
  bool unicode = false;  // set by typing: a value's trailing blanks count
};
struct IsNull {
  ExprPtr operand;
  bool negated = false;
};
struct Collate {
  ExprPtr operand;
  std::string collation;
};

using ExprNode = std::variant<Literal, Column, Star, Parameter, Variable, TypeName, Unary,
                              Binary, Call, Case, In, Exists, Subquery, Between, Like,
                              IsNull, Collate>;

struct Expr {
  ExprNode node;
  Pos pos;
};

template <typename T>
ExprPtr make(T node, Pos pos) {
  return std::make_unique<Expr>(Expr{ExprNode(std::move(node)), pos});
}

// ---- queries --------------------------------------------------------------

struct NamedTable {
  QualifiedName name;
  std::optional<Name> alias;
};
struct DerivedTable {
  SelectPtr query;
  std::optional<Name> alias;
  std::vector<Name> columns{};  // "AS d (a, b)": the names of its columns in order
};
enum class JoinKind { Inner, Left, Right, Full, Cross, CrossApply, OuterApply };
struct Join {
  JoinKind kind = JoinKind::Inner;
  TableRefPtr left, right;
  ExprPtr on;  // null for CROSS JOIN
};
// source PIVOT (aggregate(value) FOR column IN ([v1], ..)) AS alias
struct Pivot {
  TableRefPtr source;
  ExprPtr aggregate;  // a Call of one argument
  Name column;
  std::vector<Name> values;
  std::optional<Name> alias;
};
// source UNPIVOT (value FOR name IN (c1, ..)) AS alias
struct Unpivot {
  TableRefPtr source;
  Name value, name;
  std::vector<Name> columns;
  std::optional<Name> alias;
};
using TableNode = std::variant<NamedTable, DerivedTable, Join, Pivot, Unpivot>;
struct TableRef {
  TableNode node;
  Pos pos;
};

struct SelectItem {
  ExprPtr expr;
  std::optional<Name> alias;
};
struct SelectCore {
  Pos pos;
  bool distinct = false;
  ExprPtr top;              // TOP n, until the limit rewrite moves it
  bool topPercent = false;
  bool topWithTies = false;
  std::vector<SelectItem> items;
  std::optional<QualifiedName> into;  // SELECT .. INTO table
  std::vector<TableRefPtr> from;      // comma-separated items
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  // Subtotals (ROLLUP, CUBE, GROUPING SETS): the sets of keys the rows are
  // grouped by, each as indexes into groupBy, one level of totals per set.
  // Empty for a plain GROUP BY.
  std::vector<std::vector<size_t>> groupingSets;
};
enum class SetOp { Union, UnionAll, Except, Intersect };
// WITH name [(columns)] AS (query)
struct CommonTable {
  Pos pos;
  Name name;
  std::vector<Name> columns;
  SelectPtr query;
};
// FOR XML PATH(''), the idiom that joins the rows' texts into one value.
struct ForXml {
  Pos pos;
  bool type = false;   // ", TYPE": the value is xml, read back by .value()
  bool valued = false; // followed by .value('.', 'nvarchar(max)'): the text itself
};
struct Select {
  Pos pos;
  std::vector<CommonTable> with;
  std::vector<SelectCore> cores;  // cores.size() == ops.size() + 1
  std::vector<SetOp> ops;
  std::vector<OrderItem> orderBy;
  ExprPtr limit;
  // OPTION (MAXRECURSION n) of the statement: how deep a recursive common table
  // expression may go, 0 without limit.
  int maxRecursion = 100;
  std::optional<ForXml> forXml;
};

// ---- statements -----------------------------------------------------------

struct SelectStmt {
  SelectPtr query;
  // Set by typing: each result column's decimal scale, -1 where not known.
  std::vector<int> decimalScales;
};
struct Insert {
  QualifiedName table;
  std::vector<Name> columns;
  std::vector<std::vector<ExprPtr>> rows;  // VALUES (..), (..)
  SelectPtr query;                         // or INSERT .. SELECT
  bool defaultValues = false;
  bool givesIdentity = false;  // set by typing: a value for the table's identity column is given
};
struct Assignment {
  QualifiedName column;
  ExprPtr value;
};
struct Update {
  QualifiedName target;
  std::optional<Name> alias;  // set by the update-from rewrite
  std::vector<Assignment> sets;
  std::vector<TableRefPtr> from;
  ExprPtr where;
  // WITH .. UPDATE: until the common-table rewrite gives them to the queries
  // that read them, the target may be one of them.
  std::vector<CommonTable> with{};
};
struct Delete {
  QualifiedName target;
  std::optional<Name> alias;      // set by the delete-from rewrite
  std::vector<TableRefPtr> from;  // T-SQL "delete t from t a join .."
  ExprPtr where;
  std::vector<CommonTable> with{};  // as Update's
};

struct ColumnDef {
  Pos pos;
  Name name;
  TypeName type;
  bool identity = false;
  long long seed = 1, increment = 1;
  std::optional<bool> nullable;
  bool primaryKey = false;
  bool unique = false;
  ExprPtr defaultValue;
  std::vector<ExprPtr> checks;
  std::optional<std::string> collation;
  QualifiedName refTable;  // REFERENCES t(c)
  std::vector<Name> refColumns;
  ExprPtr computed;          // "name AS expr": a computed column, with no type
  bool withValues = false;   // ALTER TABLE .. ADD .. DEFAULT x WITH VALUES
};
struct TableConstraint {
  enum class Kind { PrimaryKey, Unique, Check, ForeignKey };
  Kind kind = Kind::PrimaryKey;
  Pos pos;
  std::optional<Name> name;
  std::vector<Name> columns;
  ExprPtr check;
  QualifiedName refTable;
  std::vector<Name> refColumns;
};
struct CreateTable {
  QualifiedName table;
  std::vector<ColumnDef> columns;
  std::vector<TableConstraint> constraints;
};
struct CreateTableAs {  // what SELECT .. INTO becomes
  QualifiedName table;
  SelectPtr query;
  // SQLite column definitions when the result's columns are all known; the
  // table is then created with them and filled by the query.
  std::vector<std::string> columns;
  // IDENTITY(type, seed, increment) AS name among the query's columns: the
  // query gives NULL there, which the identity column numbers.
  std::optional<ColumnDef> identity{};
  size_t identityColumn = 0;
};
struct IndexColumn {
  Name name;
  bool descending = false;
};
struct CreateIndex {
  bool unique = false;
  Name name;
  QualifiedName table;
  std::vector<IndexColumn> columns;
};
struct DropTable {
  QualifiedName table;
  bool ifExists = false;
  bool view = false;  // DROP VIEW
};
// CREATE VIEW or ALTER VIEW name [(columns)] AS query
struct CreateView {
  QualifiedName table;
  std::vector<Name> columns;
  SelectPtr query;
  bool alter = false;
};
struct DropIndex {
  Name name;
};
struct AlterAddColumns {
  QualifiedName table;
  std::vector<ColumnDef> columns;
};
struct AlterDropColumns {
  QualifiedName table;
  std::vector<Name> columns;
};
struct AlterColumnType {
  QualifiedName table;
  ColumnDef column;
};
struct TruncateTable {
  QualifiedName table;
  bool hasIdentity = false;  // set when the catalog knows the table's identity column
};
// SET IDENTITY_INSERT table ON | OFF
struct IdentityInsert {
  QualifiedName table;
  bool on = false;
};
struct Backup {
  std::string database;
  std::string file;
};
struct Attach {
  std::string database;
  std::vector<std::string> files;
};

using StatementNode =
    std::variant<SelectStmt, Insert, Update, Delete, CreateTable, CreateTableAs, CreateIndex, DropTable,
                 CreateView, DropIndex, AlterAddColumns, AlterDropColumns, AlterColumnType, TruncateTable,
                 IdentityInsert, Backup, Attach>;

struct Statement {
  StatementNode node;
  Pos pos;
};

// MERGE, which SQLite runs as several statements (rewrite_merge.cpp).
struct MergeClause {
  enum class When { Matched, NotMatched, NotMatchedBySource };
  enum class Action { Update, Delete, Insert };
  Pos pos;
  When when = When::Matched;
  ExprPtr condition;  // WHEN .. AND condition
  Action action = Action::Update;
  std::vector<Assignment> sets;
  std::vector<Name> columns;  // INSERT (columns) VALUES (values)
  std::vector<ExprPtr> values;
};
struct Merge {
  Pos pos;
  QualifiedName target;
  std::optional<Name> alias;
  TableRefPtr source;
  ExprPtr on;
  std::vector<MergeClause> clauses;
};

}  // namespace db::translate::ast
