/*
 * Walks a statement's syntax tree depth first, children before the node that holds them, and calls
 * the one visitor that a public function installs in a Walker. Each public function fills a single
 * visitor slot of a fresh Walker through walkerFor, then starts it at a statement, a query or an
 * expression. Expressions lead into subqueries, queries into their common tables and FROM lists,
 * and tables into joins, derived tables and PIVOT or UNPIVOT sources, so a visitor is reached at
 * any depth. The Walker keeps a stack of the common tables in reach, which the scoped visitors
 * receive with each expression or table.
 */
#include "db/translate/walk.h"

#include "db/translate/overloaded.h"
#include "db/translate/tokenizer.h"

#include <concepts>
#include <set>

#include <type_traits>

namespace db::translate {

using namespace ast;

namespace {

// Each public function sets one slot; the others stay null and are skipped at every call site.
struct Walker {
  // The visitors are not owned; they point to the caller's function objects, which live for the
  // whole call that walks.
  const ExprVisitor *onExpr = nullptr;
  const SelectVisitor *onSelect = nullptr;
  const TableNameVisitor *onTableName = nullptr;
  const TableVisitor *onTable = nullptr;
  const ScopedExprVisitor *onScopedExpr = nullptr;
  const ScopedTableVisitor *onScopedTable = nullptr;
  // A common table is in reach of its own query (which may read itself), of
  // those after it and of the query that defines it.
  CommonTablesInReach reach;

  // Empty slots, such as a missing WHERE or ELSE, end here, so callers can pass optional children
  // without checking.
  void expr(ExprPtr &e) {
    if (!e) return;
    std::visit(Overloaded{
                   [](Literal &) {}, [](Column &) {}, [](Star &) {}, [](Parameter &) {},
                   [](Variable &) {}, [](TypeName &) {},
                   [&](Unary &n) { expr(n.operand); },
                   [&](Binary &n) {
                     expr(n.left);
                     expr(n.right);
                   },
                   [&](Call &n) {
                     for (ExprPtr &a : n.args) expr(a);
                     if (n.over) {
                       for (ExprPtr &p : n.over->partitionBy) expr(p);
                       for (OrderItem &o : n.over->orderBy) expr(o.expr);
                     }
                   },
                   [&](Case &n) {
                     expr(n.operand);
                     for (auto &[when, then] : n.whens) {
                       expr(when);
                       expr(then);
                     }
                     expr(n.otherwise);
                   },
                   [&](In &n) {
                     expr(n.operand);
                     for (ExprPtr &a : n.list) expr(a);
                     // Both the list and the query are walked; whichever is absent is skipped by
                     // the null checks.
                     select(n.query);
                   },
                   [&](Exists &n) { select(n.query); },
                   [&](Subquery &n) { select(n.query); },
                   [&](Between &n) {
                     expr(n.operand);
                     expr(n.low);
                     expr(n.high);
                   },
                   [&](Like &n) {
                     expr(n.operand);
                     expr(n.pattern);
                     expr(n.escape);
                   },
                   [&](IsNull &n) { expr(n.operand); },
                   [&](Collate &n) { expr(n.operand); },
               },
               e->node);
    // The visitor runs after all children, and e is checked again because a visitor takes the
    // pointer by reference and may replace or clear it.
    if (onExpr && e) (*onExpr)(e);
    if (onScopedExpr && e) (*onScopedExpr)(e, reach);
  }

  void select(SelectPtr &s) {
    if (s) select(*s);
  }

  // Leaves them in reach of what follows.
  void commonTables(std::vector<CommonTable> &with) {
    for (CommonTable &t : with) {
      // Pushed before its own query is walked, so a recursive common table is in reach of itself
      // and of the common tables after it.
      reach.push_back(&t);
      select(t.query);
    }
  }

  void select(Select &s) {
    // The size is remembered so that this query's common tables drop out of reach once it is done;
    // nested queries push and trim their own the same way.
    const size_t reachBefore = reach.size();
    commonTables(s.with);
    for (SelectCore &core : s.cores) {
      // An INTO target is reported as a table name at the core's position, before anything else in
      // the core.
      if (onTableName && core.into) (*onTableName)(*core.into, core.pos);
      expr(core.top);
      for (SelectItem &item : core.items) expr(item.expr);
      // Within a core the order is TOP, select items, FROM, WHERE, GROUP BY, HAVING; ORDER BY and
      // the limit follow after all cores.
      tables(core.from);
      expr(core.where);
      for (ExprPtr &g : core.groupBy) expr(g);
      expr(core.having);
    }
    for (OrderItem &o : s.orderBy) expr(o.expr);
    expr(s.limit);
    // onSelect sees the query only after everything inside it, so inner queries reach the visitor
    // first.
    if (onSelect) (*onSelect)(s);
    reach.resize(reachBefore);
  }

  void tables(std::vector<TableRefPtr> &list) {
    for (TableRefPtr &t : list) table(t);
  }

  void table(TableRefPtr &t) {
    // The parts of a reference are walked before the reference itself, and the visitors get the
    // owning pointer, so they may replace the whole reference.
    table(*t);
    if (onTable) (*onTable)(t);
    if (onScopedTable) (*onScopedTable)(t, reach);
  }

  void table(TableRef &t) {
    std::visit(Overloaded{
                   [&](NamedTable &n) {
                     // Only named tables are reported as names; derived tables report theirs
                     // through the tables inside their query.
                     if (onTableName) (*onTableName)(n.name, t.pos);
                   },
                   [&](DerivedTable &d) { select(d.query); },
                   [&](Join &j) {
                     table(j.left);
                     table(j.right);
                     expr(j.on);
                   },
                   [&](Pivot &p) {
                     table(p.source);
                     expr(p.aggregate);
                   },
                   [&](Unpivot &u) { table(u.source); },
               },
               t.node);
  }

  // Default values, CHECK conditions and computed columns are the only expressions a column
  // definition holds.
  void column(ColumnDef &c) {
    expr(c.defaultValue);
    for (ExprPtr &check : c.checks) expr(check);
    expr(c.computed);
  }

  void statement(Statement &s) {
    std::visit(Overloaded{
                   [&](SelectStmt &n) { select(n.query); },
                   [&](Insert &n) {
                     for (auto &row : n.rows) {
                       for (ExprPtr &v : row) expr(v);
                     }
                     select(n.query);
                   },
                   [&](Update &n) {
                     // The common tables of UPDATE and DELETE are never trimmed, so they stay in
                     // reach for the rest of the statement; SET values are walked before FROM.
                     commonTables(n.with);
                     for (Assignment &a : n.sets) expr(a.value);
                     tables(n.from);
                     expr(n.where);
                   },
                   [&](Delete &n) {
                     commonTables(n.with);
                     tables(n.from);
                     expr(n.where);
                   },
                   [&](CreateView &n) { select(n.query); },
                   [&](CreateTable &n) {
                     for (ColumnDef &c : n.columns) column(c);
                     for (TableConstraint &c : n.constraints) expr(c.check);
                   },
                   [&](CreateTableAs &n) { select(n.query); },
                   [&](AlterAddColumns &n) {
                     for (ColumnDef &c : n.columns) column(c);
                   },
                   [&](AlterColumnType &n) { column(n.column); },
                   [](std::copyable auto &) {},  // statements that hold no expression
               },
               s.node);
    // After the body, the statement's own target is reported: a node with a target member always,
    // and a node with a table member only when that member is a QualifiedName.
    if (onTableName) {
      std::visit(
          [&](auto &n) {
            if constexpr (requires { n.target; }) (*onTableName)(n.target, s.pos);
            if constexpr (requires { n.table; }) {
              if constexpr (std::is_same_v<decltype(n.table), QualifiedName>) (*onTableName)(n.table, s.pos);
            }
          },
          s.node);
    }
  }
};

template <typename Visitor>
Walker walkerFor(const Visitor *Walker::*slot, const Visitor &visit) {
  Walker w;
  w.*slot = &visit;
  return w;
}

}  // namespace

void forEachTableName(Statement &statement, const TableNameVisitor &visit) {
  walkerFor(&Walker::onTableName, visit).statement(statement);
}

void forEachExpr(Statement &statement, const ExprVisitor &visit) { walkerFor(&Walker::onExpr, visit).statement(statement); }

void forEachExpr(Statement &statement, const ScopedExprVisitor &visit) {
  walkerFor(&Walker::onScopedExpr, visit).statement(statement);
}

void forEachExpr(Select &query, const ExprVisitor &visit) { walkerFor(&Walker::onExpr, visit).select(query); }

void forEachTable(Statement &statement, const TableVisitor &visit) { walkerFor(&Walker::onTable, visit).statement(statement); }

void forEachTable(Statement &statement, const ScopedTableVisitor &visit) {
  walkerFor(&Walker::onScopedTable, visit).statement(statement);
}

void forEachTable(Select &query, const TableVisitor &visit) { walkerFor(&Walker::onTable, visit).select(query); }

bool readsOuterQuery(Select &query) {
  std::set<std::string> own;
  // The first pass gathers, lower-cased, the last name part and alias of every named table and the
  // alias of every derived table the query reads at any depth.
  forEachTable(query, [&](TableRefPtr &t) {
    if (const auto *n = std::get_if<NamedTable>(&t->node)) {
      own.insert(lower(n->name.back().text));
      if (n->alias) own.insert(lower(n->alias->text));
    } else if (const auto *d = std::get_if<DerivedTable>(&t->node); d && d->alias) {
      own.insert(lower(d->alias->text));
    }
  });
  bool outer = false;
  forEachExpr(query, [&](ExprPtr &e) {
    const auto *c = std::get_if<Column>(&e->node);
    // A column of two or more parts whose qualifier, the part just before the column name, is not
    // among those names reads an outer query: o.id counts when no table or alias o is read inside.
    if (c && c->parts.size() >= 2 && !own.count(lower(c->parts[c->parts.size() - 2].text))) outer = true;
  });
  return outer;
}

void forEachExprIn(ExprPtr &expr, const ExprVisitor &visit) { walkerFor(&Walker::onExpr, visit).expr(expr); }

void forEachSelect(Statement &statement, const SelectVisitor &visit) { walkerFor(&Walker::onSelect, visit).statement(statement); }

void forEachOperand(Expr &expr, const ExprVisitor &visit) {
  const auto each = [&](ExprPtr &e) {
    // Empty slots are skipped, so the visitor always gets a non-null expression.
    if (e) visit(e);
  };
  // Exists and Subquery have no direct operands here, and IN's query is left out; nothing below
  // the immediate operands is visited.
  std::visit(Overloaded{
                 [](Literal &) {}, [](Column &) {}, [](Star &) {}, [](Parameter &) {}, [](Variable &) {},
                 [](TypeName &) {}, [](Exists &) {}, [](Subquery &) {},
                 [&](Unary &n) { each(n.operand); },
                 [&](Binary &n) {
                   each(n.left);
                   each(n.right);
                 },
                 [&](Call &n) {
                   for (ExprPtr &a : n.args) each(a);
                   if (n.over) {
                     for (ExprPtr &p : n.over->partitionBy) each(p);
                     for (OrderItem &o : n.over->orderBy) each(o.expr);
                   }
                 },
                 [&](Case &n) {
                   each(n.operand);
                   for (auto &[when, then] : n.whens) {
                     each(when);
                     each(then);
                   }
                   each(n.otherwise);
                 },
                 [&](In &n) {
                   each(n.operand);
                   for (ExprPtr &a : n.list) each(a);
                 },
                 [&](Between &n) {
                   each(n.operand);
                   each(n.low);
                   each(n.high);
                 },
                 [&](Like &n) {
                   each(n.operand);
                   each(n.pattern);
                   each(n.escape);
                 },
                 [&](IsNull &n) { each(n.operand); },
                 [&](Collate &n) { each(n.operand); },
             },
             expr.node);
}

}  // namespace db::translate
