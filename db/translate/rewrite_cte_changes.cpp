// WITH .. DELETE and WITH .. UPDATE. SQLite's DELETE and UPDATE change a
// table, never a common table expression, and the rewrites after this one
// know common tables only inside queries: the target becomes the table under
// it, and the common tables move into the queries of the statement.

#include <algorithm>

#include "db/translate/clone.h"
#include "db/translate/overloaded.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

// The column a common table gains to carry the rowid of its table's row.
const char *const kRow = "t_row";

bool sameName(const Name &a, const Name &b) { return lower(a.text) == lower(b.text); }

CommonTable *commonTableNamed(std::vector<CommonTable> &with, const QualifiedName &name) {
  if (name.size() != 1) return nullptr;
  for (CommonTable &t : with) {
    if (sameName(t.name, name.front())) return &t;
  }
  return nullptr;
}

SelectPtr queryOf(SelectCore core, Pos pos) {
  auto query = std::make_unique<Select>();
  query->pos = pos;
  query->cores.push_back(std::move(core));
  return query;
}

TableRefPtr named(const Name &name, Pos pos) {
  return std::make_unique<TableRef>(TableRef{NamedTable{{name}, std::nullopt}, pos});
}

// The common tables go before the query's own.
void giveTo(Select &query, const std::vector<CommonTable> &with) {
  std::vector<CommonTable> all = clone(with);
  for (CommonTable &own : query.with) all.push_back(std::move(own));
  query.with = std::move(all);
}

// SELECT * FROM name, under the common tables.
SelectPtr readAll(const Name &name, const std::vector<CommonTable> &with, Pos pos) {
  SelectCore core;
  core.pos = pos;
  core.items.push_back({make(Star{}, pos), std::nullopt});
  core.from.push_back(named(name, pos));
  SelectPtr query = queryOf(std::move(core), pos);
  giveTo(*query, with);
  return query;
}

// The queries directly inside an expression or a FROM list get the common
// tables; those deeper have them in reach from there.
void giveCommonTables(ExprPtr &e, const std::vector<CommonTable> &with) {
  if (!e) return;
  std::visit(Overloaded{[&](In &n) {
                          if (n.query) giveTo(*n.query, with);
                        },
                        [&](Exists &n) { giveTo(*n.query, with); }, [&](Subquery &n) { giveTo(*n.query, with); },
                        [](auto &) {}},
             e->node);
  forEachOperand(*e, [&](ExprPtr &operand) { giveCommonTables(operand, with); });
}

void giveCommonTables(TableRefPtr &t, std::vector<CommonTable> &with) {
  std::visit(Overloaded{[&](NamedTable &n) {
                          if (!commonTableNamed(with, n.name)) return;
                          const Name alias = n.alias ? *n.alias : n.name.front();
                          t->node = DerivedTable{readAll(n.name.front(), with, t->pos), alias, {}};
                        },
                        [&](DerivedTable &d) { giveTo(*d.query, with); },
                        [&](Join &j) {
                          giveCommonTables(j.left, with);
                          giveCommonTables(j.right, with);
                          giveCommonTables(j.on, with);
                        },
                        [&](Pivot &p) { giveCommonTables(p.source, with); },
                        [&](Unpivot &u) { giveCommonTables(u.source, with); }},
             t->node);
}

void giveCommonTables(std::vector<TableRefPtr> &from, std::vector<CommonTable> &with) {
  for (TableRefPtr &t : from) giveCommonTables(t, with);
}

// The one table under a common table that a change goes through, with the
// rowid of its rows added as the common table's last column. SQL Server
// changes rows through a query of one table that keeps its rows apart.
QualifiedName addRowColumn(CommonTable &target, std::vector<CommonTable> &with, Pos pos) {
  const std::string through = "a change through the common table expression '" + target.name.text + "' ";
  Select &query = *target.query;
  if (query.cores.size() != 1) fail(through + "over UNION, EXCEPT or INTERSECT is not supported", pos);
  SelectCore &core = query.cores.front();
  const bool aggregates = std::any_of(core.items.begin(), core.items.end(), [](const SelectItem &item) {
    const auto *c = std::get_if<Call>(&item.expr->node);
    return c && isAggregate(*c);
  });
  if (core.distinct || !core.groupBy.empty() || core.having || aggregates) {
    fail(through + "over DISTINCT, GROUP BY or an aggregate is not supported", pos);
  }
  const auto *table = core.from.size() == 1 ? std::get_if<NamedTable>(&core.from.front()->node) : nullptr;
  if (!table) fail(through + "over anything but one table is not supported", pos);
  if (commonTableNamed(with, table->name)) {
    fail(through + "over another common table expression is not supported", pos);
  }
  QualifiedName rowid = table->alias ? QualifiedName{*table->alias} : QualifiedName{table->name.back()};
  rowid.push_back({"rowid", false});
  core.items.push_back({make(Column{std::move(rowid)}, pos), Name{kRow, true}});
  if (!target.columns.empty()) target.columns.push_back(Name{kRow, true});
  return table->name;
}

// The column of the table under the common table that one of its columns
// shows; a computed one cannot be changed.
Name tableColumn(const CommonTable &target, const Name &column, Pos pos) {
  const std::vector<SelectItem> &items = target.query->cores.front().items;
  const bool star = std::any_of(items.begin(), items.end(),
                                [](const SelectItem &item) { return std::holds_alternative<Star>(item.expr->node); });
  const SelectItem *shown = nullptr;
  if (!target.columns.empty()) {
    if (star) fail("UPDATE through a column list over SELECT * is not supported", pos);
    for (size_t i = 0; i < target.columns.size() && i < items.size(); ++i) {
      if (sameName(target.columns[i], column)) shown = &items[i];
    }
  } else {
    for (const SelectItem &item : items) {
      const auto *c = std::get_if<Column>(&item.expr->node);
      if (item.alias ? sameName(*item.alias, column) : c && sameName(c->parts.back(), column)) shown = &item;
    }
  }
  if (!shown) {
    if (star) return column;
    fail("Invalid column name '" + column.text + "'.", pos);
  }
  const auto *c = std::get_if<Column>(&shown->expr->node);
  if (!c) {
    fail("Update or insert of view or function '" + target.name.text +
             "' failed because it contains a derived or constant field.",
         pos);
  }
  return c->parts.back();
}

// The statement's own unqualified columns read the common table: beside the
// table under it in SQLite's UPDATE .. FROM, they would be ambiguous.
void qualify(ExprPtr &e, const Name &table) {
  if (!e) return;
  if (auto *c = std::get_if<Column>(&e->node); c && c->parts.size() == 1) {
    c->parts.insert(c->parts.begin(), table);
    return;
  }
  forEachOperand(*e, [&](ExprPtr &operand) { qualify(operand, table); });
}

// DELETE FROM t WHERE rowid IN (WITH .. SELECT t_row FROM c WHERE ..)
void deleteThrough(Delete &d, Pos pos) {
  CommonTable *target = commonTableNamed(d.with, d.target);
  if (!target) {
    giveCommonTables(d.from, d.with);
    giveCommonTables(d.where, d.with);
    d.with.clear();
    return;
  }
  if (!d.from.empty()) fail("DELETE .. FROM through a common table expression is not supported", pos);
  const QualifiedName table = addRowColumn(*target, d.with, pos);
  SelectCore rows;
  rows.pos = pos;
  rows.items.push_back({make(Column{{Name{kRow, true}}}, pos), std::nullopt});
  rows.from.push_back(named(target->name, pos));
  rows.where = std::move(d.where);
  SelectPtr query = queryOf(std::move(rows), pos);
  query->with = std::move(d.with);
  d.with.clear();
  d.target = table;
  d.where = make(In{make(Column{{Name{"rowid", false}}}, pos), {}, std::move(query), false}, pos);
}

// UPDATE t SET .. FROM (WITH .. SELECT * FROM c) AS c WHERE t.rowid = c.t_row AND ..
void updateThrough(Update &u, Pos pos) {
  CommonTable *target = commonTableNamed(u.with, u.target);
  if (target && !u.from.empty()) fail("UPDATE .. FROM through a common table expression is not supported", pos);
  if (target) {
    const Name through = target->name;
    for (Assignment &a : u.sets) {
      a.column = {tableColumn(*target, a.column.back(), pos)};
      qualify(a.value, through);
    }
    qualify(u.where, through);
    u.target = addRowColumn(*target, u.with, pos);
    u.from.push_back(std::make_unique<TableRef>(TableRef{DerivedTable{readAll(through, u.with, pos), through, {}}, pos}));
    ExprPtr sameRow = make(Binary{BinOp::Eq, make(Column{{u.target.back(), Name{"rowid", false}}}, pos),
                                  make(Column{{through, Name{kRow, true}}}, pos)},
                           pos);
    u.where = u.where ? make(Binary{BinOp::And, std::move(sameRow), std::move(u.where)}, pos) : std::move(sameRow);
  }
  for (Assignment &a : u.sets) giveCommonTables(a.value, u.with);
  giveCommonTables(u.where, u.with);
  if (!target) giveCommonTables(u.from, u.with);
  u.with.clear();
}

}  // namespace

void changesThroughCommonTables(Statement &statement) {
  if (auto *d = std::get_if<Delete>(&statement.node); d && !d->with.empty()) deleteThrough(*d, statement.pos);
  if (auto *u = std::get_if<Update>(&statement.node); u && !u->with.empty()) updateThrough(*u, statement.pos);
}

}  // namespace db::translate
