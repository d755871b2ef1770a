#pragma once

// Named rewrites of the syntax tree, from source semantics to what the SQLite
// writer prints. rewriteAll() runs them in the order listed; each one is
// usable on its own so that tests can look at it alone.

#include "db/translate/ast.h"
#include "db/translate/dialect.h"
#include "db/translate/translate.h"
#include "db/translate/typing.h"

namespace db::translate {

// --- expressions (rewrite_expr.cpp) ---

// Each variable of a batch to the parameter that carries its value, converted
// to its declared type so that typing knows it, and each table variable to
// the temporary table that holds its rows (rewrite_variables.cpp). A variable
// not declared throws SQL Server's error.
void variablesToParameters(ast::Statement &statement, const Variables &variables);

// Source functions to SQLite and runtime functions: renames, date-part
// arguments to their canonical text, convert/cast types to text, Jet's
// isnull/nz/instr/mid and conversion functions. Unknown functions and wrong
// argument counts throw TranslateError. Also maps T-SQL collation names.
void mapFunctions(ast::Statement &statement, const DialectInfo &dialect);

// applyTypes (typing.h) runs between mapFunctions and arithmeticToCalls.

// Access gives a condition used as a value (a result column, an operand, a
// function's argument, a value stored) as -1 for true, 0 for false
// (rewrite_jet.cpp). Nothing for T-SQL.
void accessTruthValues(ast::Statement &statement, const DialectInfo &dialect);

// + - * / and Jet & to t_add, t_sub, t_mul, t_div, t_concat calls; Jet's /, \ and
// Mod to t_jet_div, t_jet_intdiv, t_jet_mod.
void arithmeticToCalls(ast::Statement &statement, const DialectInfo &dialect);

// COLLATE TSQL on comparisons (=, <>, <, <=, >, >=, BETWEEN bounds, IN, simple
// CASE) none of whose operands is a bare column reference; a column's own
// collation decides the others.
void collateComparisons(ast::Statement &statement);

// COLLATE TSQL on GROUP BY and ORDER BY keys that are computed, so that they
// group and sort as SQL Server does (without regard to case, dates as instants).
void collateComputedKeys(ast::Statement &statement);

// --- query forms SQLite lacks (rewrite_forms.cpp) ---

// PIVOT to a grouped derived table with one aggregate of a CASE per value,
// UNPIVOT to a UNION ALL of one member per column. The table they turn must
// have columns known by name (a derived table's, a common table expression's,
// or a catalog's); otherwise they throw.
void pivotToQueries(ast::Statement &statement, const Catalog *catalog);

// CROSS and OUTER APPLY: over a derived table that reads no table before it,
// a cross or left join; over one that does and gives at most one row (TOP 1,
// or aggregates alone), a correlated subquery per column read, CROSS APPLY
// keeping the rows for which it has a row. Any other APPLY throws.
void applyToSubqueries(ast::Statement &statement);

// Recursive common table expressions stop with SQL Server's error past the
// query's MAXRECURSION levels (100 unless OPTION says otherwise).
void limitRecursion(ast::Statement &statement);

// --- columns read by position (rewrite_positional.cpp) ---

// A derived table's column list ("AS d (a, b)", and the one VALUES as a table
// must have) names the columns of its query's first member; an ORDER BY key
// follows a column it named. A list of another length, or over SELECT *, throws.
void derivedColumnLists(ast::Statement &statement);

// x op ALL (subquery) and x op ANY or SOME (subquery) with SQL Server's NULL
// rules: = ANY becomes IN, <> ALL NOT IN, the others a CASE of two EXISTS
// tests (a row that decides, a row that compares unknown). A subquery of more
// than one column, or of SELECT *, throws.
void quantifiedComparisons(ast::Statement &statement);

// --- changes through a common table expression (rewrite_cte_changes.cpp) ---

// WITH .. DELETE and WITH .. UPDATE. A target that is a common table over one
// table becomes that table, its rows picked by rowid through the common table
// (UPDATE reads the common table's columns in a FROM). The common tables go to
// every query of the statement that may read them. A target common table over
// a join, a grouping, DISTINCT, a compound or another common table, and a
// change of one of its computed columns, throw.
void changesThroughCommonTables(ast::Statement &statement);

// --- subtotals (rewrite_subtotals.cpp) ---

// An aggregate call as the statement writes it (before mapFunctions).
bool isAggregate(const ast::Call &call);

// GROUP BY with ROLLUP, CUBE or GROUPING SETS to a derived UNION ALL of one
// grouped query per grouping set: the keys outside a set are NULL in its rows,
// GROUPING() a constant 0 or 1, HAVING applies to each. DISTINCT, TOP, INTO
// and ORDER BY go to the query around the union, ORDER BY keys that are not
// result columns through hidden columns of it. Runs before mapFunctions, which
// knows no GROUPING().
void subtotalsToUnions(ast::Statement &statement, const DialectInfo &dialect);

// --- string aggregation (rewrite_forxml.cpp) ---

// A subquery FOR XML PATH('') to group_concat of its rows' unnamed values in
// its order, escaped for xml text as SQL Server escapes them unless TYPE and
// .value('.', ..) read the text back. Any other use of FOR XML throws.
void forXmlToGroupConcat(ast::Statement &statement);

// --- statements (rewrite_stmt.cpp) ---

// TOP n to LIMIT n (a compound's member with TOP becomes a limited subquery).
// TOP n PERCENT and TOP n WITH TIES limit to a count of the query's rows: n
// percent of them rounded up, or those whose rank() in the ORDER BY is at
// most n.
void topToLimit(ast::Statement &statement);

// SELECT .. INTO t to CREATE TABLE t AS SELECT; an IDENTITY(type, seed,
// increment) AS name among its columns becomes the new table's identity, the
// query giving NULL in its place. Runs before mapFunctions, which knows no
// IDENTITY().
void selectIntoToCreateTable(ast::Statement &statement);

// T-SQL "update t set .. from t a, u b where .." and its join forms to SQLite's
// "UPDATE t AS a SET .. FROM u AS b WHERE ..".
void updateFrom(ast::Statement &statement);

// T-SQL "delete t from .." and Jet "delete a.* from .." to a DELETE with a
// rowid subquery.
void deleteFrom(ast::Statement &statement);

// The result columns of a query that are computed and have no alias get the
// name SQL Server gives them, none, or Access's Expr1000, Expr1001, ...
void nameComputedColumns(ast::Statement &statement, const DialectInfo &dialect);

// Names of the connected database ("hotel.dbo.t", "hotel..t") lose that part;
// any other database's name throws TranslateError naming it. Nothing happens
// when `database` is empty (not known).
void resolveDatabaseNames(ast::Statement &statement, std::string_view database);

// INFORMATION_SCHEMA.TABLES and .COLUMNS to the names of the engine's views
// of them (information_schema.cpp).
void nameInformationSchemaViews(ast::Statement &statement);

// MERGE as the SQLite statements that run it, each rewritten as a statement
// of its own (rewrite_merge.cpp): the target rows each clause changes noted
// first, then the inserts, deletes and updates.
Translation translateMerge(ast::Merge merge, const DialectInfo &dialect, const Context &context);

void rewriteAll(ast::Statement &statement, const DialectInfo &dialect, const Catalog *catalog = nullptr,
                std::string_view database = {});

}  // namespace db::translate
