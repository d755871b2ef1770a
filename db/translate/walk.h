#pragma once

// Traversal of the whole tree for the rewrites: every expression slot and every
// query, including those inside subqueries, derived tables, joins and DDL.

#include <functional>
#include <vector>

#include "db/translate/ast.h"

namespace db::translate {

using ExprVisitor = std::function<void(ast::ExprPtr &)>;
using SelectVisitor = std::function<void(ast::Select &)>;
using TableNameVisitor = std::function<void(ast::QualifiedName &, const ast::Pos &)>;
using TableVisitor = std::function<void(ast::TableRefPtr &)>;
// The common table expressions in reach where a visitor is called, innermost last.
using CommonTablesInReach = std::vector<const ast::CommonTable *>;
using ScopedExprVisitor = std::function<void(ast::ExprPtr &, const CommonTablesInReach &)>;
using ScopedTableVisitor = std::function<void(ast::TableRefPtr &, const CommonTablesInReach &)>;

// Children before parents, so a visitor sees operands already rewritten.
void forEachExpr(ast::Statement &statement, const ExprVisitor &visit);
void forEachExpr(ast::Statement &statement, const ScopedExprVisitor &visit);

// Every expression inside `expr` and `expr` itself, subqueries included,
// children before parents.
void forEachExprIn(ast::ExprPtr &expr, const ExprVisitor &visit);

// The expressions directly inside `expr` (operands, arguments, a window's
// keys, a CASE's parts); the queries inside it are not entered.
void forEachOperand(ast::Expr &expr, const ExprVisitor &visit);

// Inner queries before the queries that hold them.
void forEachSelect(ast::Statement &statement, const SelectVisitor &visit);

// The same within one query (its common tables and subqueries included).
void forEachExpr(ast::Select &query, const ExprVisitor &visit);

// Every table reference of FROM lists at any depth, the parts of a join or a
// PIVOT before the reference that holds them.
void forEachTable(ast::Statement &statement, const TableVisitor &visit);
void forEachTable(ast::Statement &statement, const ScopedTableVisitor &visit);
void forEachTable(ast::Select &query, const TableVisitor &visit);

// Whether the query qualifies a column with a table or alias it does not read
// itself: a subquery correlated with the query around it. (An unqualified
// column of the query around it goes unseen.)
bool readsOuterQuery(ast::Select &query);

// Every name of a table the statement reads, changes or defines (FROM lists at
// any depth, SELECT .. INTO, the target of DML and DDL).
void forEachTableName(ast::Statement &statement, const TableNameVisitor &visit);

}  // namespace db::translate
