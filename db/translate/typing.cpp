// The typing pass over a statement: its sources, its queries and their result
// columns (typer.h).

#include <concepts>

#include "db/embedded/collation_names.h"
#include "db/translate/overloaded.h"
#include "db/translate/tokenizer.h"
#include "db/translate/typer.h"

namespace db::translate {

// Builds a Typer for this one statement from the dialect and the catalog, and types the statement
// in place. The catalog pointer is passed on as given, so it may be null.
void applyTypes(ast::Statement &statement, const DialectInfo &dialect, const Catalog *catalog) {
  typing::Typer(dialect, catalog).statement(statement);
}

namespace typing {

using namespace ast;
using Kind = SqlType::Kind;

void Typer::statement(Statement &s) {
  std::visit(Overloaded{
                 [&](SelectStmt &n) {
                   // The top-level query has no outer scope. It is not marked as compared, so its
                   // items get a collation only through DISTINCT or a set operation inside
                   // selectBody.
                   const std::vector<Catalog::Column> columns = select(*n.query, nullptr, false);
                   // addResultColumns clears complete_ when a * reaches a source whose columns are
                   // unknown. Such a source adds no entries, so the later positions would shift,
                   // and no scales are recorded at all.
                   if (!complete_) return;
                   for (const Catalog::Column &c : columns) {
                     // Gives one entry per result column, in order. For example, columns (int,
                     // decimal(18,2)) give [-1, 2], and a decimal of unknown scale also gives -1.
                     n.decimalScales.push_back(c.type.kind == Kind::Decimal ? c.type.scale : -1);
                   }
                 },
                 [&](Insert &n) { insert(n); },
                 [&](Update &n) { update(n); },
                 [&](Delete &n) {
                   // The DELETE target is the first source, so its columns resolve unqualified
                   // ahead of those in FROM.
                   Scope scope;
                   scope.sources.push_back(namedSource(n.target, std::nullopt));
                   addSources(n.from, scope, nullptr);
                   // ON conditions are typed only after every source is in the scope, so a
                   // condition may name any of them.
                   for (TableRefPtr &t : n.from) joinConditions(*t, scope);
                   expr(n.where, &scope);
                 },
                 [&](CreateTableAs &n) { createTableAs(n); },
                 // What reads a view compares its columns, as a derived table's.
                 [&](CreateView &n) { select(*n.query, nullptr, true); },
                 [&](TruncateTable &n) {
                   const Source table = namedSource(n.table, std::nullopt);
                   // Becomes true if any column of the table is an identity column. A table the
                   // catalog does not know yields no columns and changes nothing.
                   for (const Catalog::Column &c : table.columns()) n.hasIdentity = n.hasIdentity || c.identity;
                 },
                 // Defaults and checks are stored as SQLite declares them.
                 [](CreateTable &) {}, [](AlterAddColumns &) {}, [](AlterColumnType &) {},
                 [](std::copyable auto &) {},  // statements that hold no expression
             },
             s.node);
}

Source Typer::namedSource(const QualifiedName &name, const std::optional<Name> &alias) const {
  // The resolver also knows the common tables registered by commonTable, so a CTE name resolves
  // here too.
  return resolver_.named(name, alias);
}

void Typer::addSources(std::vector<TableRefPtr> &from, Scope &scope, const Scope *outer) {
  for (TableRefPtr &t : from) addSource(*t, scope, outer);
}

void Typer::addSource(TableRef &ref, Scope &scope, const Scope *outer) {
  std::visit(Overloaded{
                 [&](NamedTable &n) { scope.sources.push_back(namedSource(n.name, n.alias)); },
                 [&](DerivedTable &d) {
                   Source s;
                   // The derived query is typed against the enclosing outer scope, not the scope
                   // being built, so it cannot see sibling FROM sources. Its items are marked
                   // compared, so they get collations.
                   s.derived = select(*d.query, outer, true);
                   if (d.alias) s.alias = lower(d.alias->text);
                   scope.sources.push_back(std::move(s));
                 },
                 [&](Join &j) {
                   // A join is flattened into the same scope, left before right, so the order of
                   // sources follows the FROM text.
                   addSource(*j.left, scope, outer);
                   addSource(*j.right, scope, outer);
                 },
                 [](Pivot &) {}, [](Unpivot &) {},  // rewritten before
             },
             ref.node);
}

void Typer::joinConditions(TableRef &ref, const Scope &scope) {
  if (auto *j = std::get_if<Join>(&ref.node)) {
    joinConditions(*j->left, scope);
    joinConditions(*j->right, scope);
    // Inner joins are visited before this join's own ON, so every condition in the tree gets
    // typed.
    expr(j->on, &scope);
  }
}

const Catalog::Column *Typer::catalogColumn(const Column &c, const Scope *scope) {
  // With no scope, no column resolves, and columnType falls back to SqlType{}, whose kind is
  // Unknown.
  return scope ? scope->find(c) : nullptr;
}

SqlType Typer::columnType(const Column &c, const Scope *scope) {
  const Catalog::Column *column = catalogColumn(c, scope);
  return column ? column->type : SqlType{};
}

// The columns a query's first core gives: named items and those a * brings.
void Typer::addResultColumns(const SelectItem &item, const SqlType &type, const Scope &scope,
                             std::vector<Catalog::Column> &out) {
  const auto *star = std::get_if<Star>(&item.expr->node);
  if (!star) {
    const auto *column = std::get_if<Column>(&item.expr->node);
    // An item carries the identity flag only when it is a bare column resolving to an identity
    // column. Expressions over such a column do not carry it.
    const Catalog::Column *copied = column ? catalogColumn(*column, &scope) : nullptr;
    out.push_back({itemName(item), type, copied && copied->identity});
    return;
  }
  // Only the last part of the qualifier is matched, lowercased: for dbo.T.* the match is against
  // "t". An unqualified * takes every source, in scope order.
  std::string qualifier = star->qualifier.empty() ? std::string() : lower(star->qualifier.back().text);
  for (const Source &source : scope.sources) {
    if (qualifier.empty() || source.answersTo(qualifier)) {
      if (source.columns().empty()) complete_ = false;
      out.insert(out.end(), source.columns().begin(), source.columns().end());
    }
  }
}

// Types the query and rewrites it; returns the columns of its first core.
// `itemsCompared`: the items are compared with each other (DISTINCT, UNION, a
// derived table's columns), so texts get their collation.
std::vector<Catalog::Column> Typer::select(Select &s, const Scope *outer, bool itemsCompared) {
  // Common tables added while typing this query are dropped afterwards, so their names stay
  // visible only inside it and its nested queries.
  const size_t commonBefore = resolver_.commonCount();
  for (CommonTable &t : s.with) commonTable(t, outer);
  std::vector<Catalog::Column> columns = selectBody(s, outer, itemsCompared);
  resolver_.dropCommonAfter(commonBefore);
  return columns;
}

// A common table expression is read like a derived table. A recursive one
// knows its columns' types from its first member while the others are typed.
void Typer::commonTable(CommonTable &t, const Scope *outer) {
  auto named = [&](std::vector<Catalog::Column> columns) {
    // Renames positionally from the CTE's column list. Where either side is longer, the remaining
    // columns keep their item names: WITH t(a) AS (SELECT x, y) gives a, y.
    for (size_t i = 0; i < columns.size() && i < t.columns.size(); ++i) columns[i].name = t.columns[i].text;
    return columns;
  };
  const SelectCore &first = t.query->cores.front();
  Scope firstScope = scopeOfCore(first, outer);
  std::vector<Catalog::Column> anchor;
  // The anchor is typed from the first core before t is registered, so a recursive member that
  // reads t finds typed columns.
  for (const SelectItem &item : first.items) anchor.push_back({itemName(item), typeOf(item.expr, &firstScope)});
  const size_t common = resolver_.addCommon(t.name.text, named(std::move(anchor)));
  // Replaces the anchor's columns with the first core's columns from the full typing.
  resolver_.setColumns(common, named(select(*t.query, outer, true)));
}

std::vector<Catalog::Column> Typer::selectBody(Select &s, const Scope *outer, bool itemsCompared) {
  bool setOperation = false;
  // UNION ALL alone never compares items. Any other operator does: UNION ALL followed by UNION
  // makes this true.
  for (SetOp op : s.ops) setOperation = setOperation || op != SetOp::UnionAll;
  std::vector<Catalog::Column> firstColumns;
  Scope firstScope;
  for (size_t i = 0; i < s.cores.size(); ++i) {
    SelectCore &core = s.cores[i];
    Scope scope;
    scope.outer = outer;
    addSources(core.from, scope, outer);
    for (TableRefPtr &t : core.from) joinConditions(*t, scope);
    for (SelectItem &item : core.items) {
      expr(item.expr, &scope);
      SqlType t = typeOf(item.expr, &scope);
      if (itemsCompared || setOperation || core.distinct) collateItem(item.expr, t);
      // Only the first core names and types the result columns.
      if (i == 0) addResultColumns(item, t, scope, firstColumns);
    }
    expr(core.top, &scope);
    expr(core.where, &scope);
    for (ExprPtr &key : core.groupBy) {
      expr(key, &scope);
      collateDateTimeKey(key, &scope);
    }
    expr(core.having, &scope);
    // ORDER BY and LIMIT resolve against the first core's scope, which is kept here.
    if (i == 0) firstScope = std::move(scope);
  }
  for (OrderItem &o : s.orderBy) {
    expr(o.expr, &firstScope);
    collateDateTimeKey(o.expr, &firstScope);
  }
  expr(s.limit, &firstScope);
  return firstColumns;
}

void Typer::collateItem(ExprPtr &e, const SqlType &t) {
  // A bare column keeps its column's own collation. An expression that already has a collation, or
  // a *, is left as it is.
  if (isBareColumn(e) || isCollated(e) || std::holds_alternative<Star>(e->node)) return;
  if (t.kind == Kind::Text) wrapInCollation(e, embedded::collationName(embedded::Collation::Text));
  if (t.kind == Kind::DateTime) wrapInCollation(e, embedded::collationName(embedded::Collation::DateTime));
}

void Typer::collateDateTimeKey(ExprPtr &key, const Scope *scope) {
  // Only date-time keys are wrapped; text keys keep their collation.
  if (isBareColumn(key) || isCollated(key)) return;
  if (typeOf(key, scope).kind == Kind::DateTime) wrapInCollation(key, embedded::collationName(embedded::Collation::DateTime));
}

}  // namespace typing
}  // namespace db::translate
