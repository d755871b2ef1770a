// PIVOT, UNPIVOT and APPLY, which SQLite lacks, as the grouped, united and
// correlated queries that give the same rows.

#include <algorithm>

#include "db/translate/clone.h"
#include "db/translate/rewrite.h"
#include "db/translate/scope.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

bool sameName(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// The columns of the table a PIVOT or UNPIVOT turns: a derived table's named
// items, a common table expression's columns or a stored table's.
std::vector<std::string> sourceColumns(const TableRef &source, const Resolver &resolver, const char *form) {
  std::optional<std::vector<std::string>> names;
  if (const auto *d = std::get_if<DerivedTable>(&source.node)) {
    names = resultNames(*d->query);
  } else if (const auto *n = std::get_if<NamedTable>(&source.node)) {
    const Source table = resolver.named(n->name, std::nullopt);
    if (table.known) {
      names.emplace();
      for (const Catalog::Column &c : table.columns()) names->push_back(c.name);
    }
  }
  if (!names || names->empty()) {
    fail(std::string(form) + " over a table whose columns are not all known by name", source.pos);
  }
  return *names;
}

ExprPtr columnRef(const std::string &name, Pos pos) { return make(Column{{Name{name, true}}}, pos); }

ExprPtr nationalText(const std::string &value, Pos pos) {
  Literal l{Literal::Kind::String, value};
  l.national = true;
  return make(std::move(l), pos);
}

std::unique_ptr<Select> singleCore(SelectCore core, Pos pos) {
  auto query = std::make_unique<Select>();
  query->pos = pos;
  query->cores.push_back(std::move(core));
  return query;
}

TableRefPtr derived(SelectPtr query, std::optional<Name> alias, Pos pos) {
  return std::make_unique<TableRef>(TableRef{DerivedTable{std::move(query), std::move(alias)}, pos});
}

bool contains(const std::vector<std::string> &names, const std::string &name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string &n) { return sameName(n, name); });
}

// src PIVOT (agg(v) FOR c IN ([a], [b])) p:
//   (SELECT <other columns>, agg(CASE WHEN c = N'a' THEN v END) AS [a], ..
//    FROM src GROUP BY <other columns>) AS p
TableRefPtr pivotToGroups(Pivot &p, const Resolver &resolver, Pos pos) {
  auto &aggregate = std::get<Call>(p.aggregate->node);
  const std::string &fn = aggregate.name;
  if (const WrittenFunction *function = writtenFunction(fn); !function || !function->aggregate) {
    fail("PIVOT with '" + fn + "', which is no aggregate", pos);
  }
  const auto *value = std::get_if<Column>(&aggregate.args.front()->node);
  if (!value) fail("PIVOT of anything but a column", pos);
  const std::string &valueName = value->parts.back().text;
  const std::vector<std::string> source = sourceColumns(*p.source, resolver, "PIVOT");
  if (!contains(source, valueName) || !contains(source, p.column.text)) {
    fail("PIVOT names a column its table does not have", pos);
  }
  SelectCore core;
  core.pos = pos;
  for (const std::string &c : source) {
    if (sameName(c, valueName) || sameName(c, p.column.text)) continue;
    core.items.push_back({columnRef(c, pos), std::nullopt});
    core.groupBy.push_back(columnRef(c, pos));
  }
  for (const Name &v : p.values) {
    Case pick;
    pick.whens.emplace_back(make(Binary{BinOp::Eq, columnRef(p.column.text, pos), nationalText(v.text, pos)}, pos),
                            clone(aggregate.args.front()));
    Call total{fn, {}};
    total.args.push_back(make(std::move(pick), pos));
    core.items.push_back({make(std::move(total), pos), Name{v.text, true}});
  }
  core.from.push_back(std::move(p.source));
  return derived(singleCore(std::move(core), pos), std::move(p.alias), pos);
}

// src UNPIVOT (v FOR n IN (a, b)) u:
//   (SELECT <other columns>, N'a' AS n, a AS v FROM src WHERE a IS NOT NULL
//    UNION ALL SELECT <other columns>, N'b', b FROM src WHERE b IS NOT NULL) AS u
TableRefPtr unpivotToUnion(Unpivot &u, const Resolver &resolver, Pos pos) {
  const std::vector<std::string> source = sourceColumns(*u.source, resolver, "UNPIVOT");
  std::vector<std::string> turned;
  for (const Name &c : u.columns) {
    if (!contains(source, c.text)) fail("UNPIVOT names a column its table does not have: '" + c.text + "'", pos);
    turned.push_back(c.text);
  }
  auto query = std::make_unique<Select>();
  query->pos = pos;
  for (size_t i = 0; i < u.columns.size(); ++i) {
    SelectCore core;
    core.pos = pos;
    for (const std::string &c : source) {
      if (!contains(turned, c)) core.items.push_back({columnRef(c, pos), std::nullopt});
    }
    const std::string &column = u.columns[i].text;
    core.items.push_back({nationalText(column, pos), u.name});
    core.items.push_back({columnRef(column, pos), u.value});
    core.from.push_back(i + 1 < u.columns.size() ? clone(u.source) : std::move(u.source));
    core.where = make(IsNull{columnRef(column, pos), true}, pos);
    if (i > 0) query->ops.push_back(SetOp::UnionAll);
    query->cores.push_back(std::move(core));
  }
  return derived(std::move(query), std::move(u.alias), pos);
}

// ---- APPLY ----

bool isAggregate(const Expr &e) {
  const auto *c = std::get_if<Call>(&e.node);
  const WrittenFunction *function = c ? writtenFunction(c->name) : nullptr;
  return function && function->aggregate && !c->over;
}

bool isWholeOne(const ExprPtr &e) {
  const auto *l = e ? std::get_if<Literal>(&e->node) : nullptr;
  return l && l->kind == Literal::Kind::Number && l->text == "1";
}

struct ApplyForm {
  bool oneRow = false;    // an aggregate without GROUP BY: one row whatever it reads
  bool atMostOne = false; // TOP 1
};

ApplyForm formOf(const Select &query) {
  ApplyForm form;
  if (query.cores.size() != 1) return form;
  const SelectCore &core = query.cores.front();
  if (core.topPercent || core.topWithTies || !core.groupBy.empty()) return form;
  form.atMostOne = isWholeOne(core.top);
  form.oneRow = !core.top && !core.having &&
                std::all_of(core.items.begin(), core.items.end(), [](const SelectItem &i) { return isAggregate(*i.expr); });
  return form;
}

class ApplyRewrite {
 public:
  void select(Select &s) {
    for (SelectCore &core : s.cores) {
      for (TableRefPtr &t : core.from) {
        while (Join *apply = findApply(*t)) rewrite(s, core, *apply, t);
      }
    }
  }

 private:
  static Join *findApply(TableRef &ref) {
    auto *j = std::get_if<Join>(&ref.node);
    if (!j) return nullptr;
    if (j->kind == JoinKind::CrossApply || j->kind == JoinKind::OuterApply) return j;
    if (Join *left = findApply(*j->left)) return left;
    return findApply(*j->right);
  }

  // Puts `replacement` where the join stood in the tree rooted at `root`.
  static void replaceJoin(TableRefPtr &root, const Join &join, TableRefPtr &replacement) {
    auto *j = std::get_if<Join>(&root->node);
    if (!j) return;
    if (j == &join) {
      root = std::move(replacement);
      return;
    }
    replaceJoin(j->left, join, replacement);
    if (replacement) replaceJoin(j->right, join, replacement);
  }

  void rewrite(Select &s, SelectCore &core, Join &apply, TableRefPtr &root) {
    const bool cross = apply.kind == JoinKind::CrossApply;
    const char *form = cross ? "CROSS APPLY" : "OUTER APPLY";
    auto &d = std::get<DerivedTable>(apply.right->node);
    const Pos pos = apply.right->pos;
    if (!d.alias) fail(std::string(form) + " needs an alias", pos);
    if (!readsOuterQuery(*d.query)) {
      // Read on its own, the derived table is the same for every row: a join.
      apply.kind = cross ? JoinKind::Cross : JoinKind::Left;
      if (!cross) apply.on = make(Literal{Literal::Kind::Number, "1"}, pos);
      return;
    }
    const ApplyForm shape = formOf(*d.query);
    if (!shape.oneRow && !shape.atMostOne) {
      fail(std::string(form) +
               " over a derived table that refers to the tables before it and may give several rows is not supported",
           pos);
    }
    // One row at most for each row: each of its columns is a correlated
    // subquery; CROSS APPLY keeps only the rows for which it has a row.
    const std::optional<std::vector<std::string>> named = resultNames(*d.query);
    if (!named || named->empty()) fail(std::string(form) + " over a derived table whose columns are not all named", pos);
    const std::vector<std::string> &names = *named;
    for (const SelectItem &item : core.items) {
      const auto *star = std::get_if<Star>(&item.expr->node);
      if (star && (star->qualifier.empty() || sameName(star->qualifier.back().text, d.alias->text))) {
        fail(std::string(form) + " read with '*'; name its columns", item.expr->pos);
      }
    }
    const std::string alias = d.alias->text;
    // a column read as it stands keeps its name when it becomes a subquery
    for (SelectItem &item : core.items) {
      const auto *c = std::get_if<Column>(&item.expr->node);
      if (!item.alias && c && c->parts.size() == 2 && sameName(c->parts.front().text, alias)) item.alias = c->parts.back();
    }
    SelectPtr query = std::move(d.query);
    ExprPtr filter;
    if (cross && !shape.oneRow) filter = make(Exists{clone(query)}, pos);
    TableRefPtr left = std::move(apply.left);
    replaceJoin(root, apply, left);  // the join is gone from here on
    forEachExpr(s, [&](ExprPtr &e) {
      const auto *c = std::get_if<Column>(&e->node);
      if (!c || c->parts.size() != 2 || !sameName(c->parts.front().text, alias)) return;
      auto found = std::find_if(names.begin(), names.end(), [&](const std::string &n) { return sameName(n, c->parts.back().text); });
      if (found == names.end()) fail("the derived table '" + alias + "' has no column '" + c->parts.back().text + "'", e->pos);
      SelectPtr column = clone(query);
      SelectItem item = std::move(column->cores.front().items[static_cast<size_t>(found - names.begin())]);
      column->cores.front().items.clear();
      column->cores.front().items.push_back(std::move(item));
      const Pos at = e->pos;
      e = make(Subquery{std::move(column)}, at);
    });
    if (filter) {
      if (!core.where) {
        core.where = std::move(filter);
      } else {
        const Pos at = core.where->pos;
        core.where = make(Binary{BinOp::And, std::move(core.where), std::move(filter)}, at);
      }
    }
  }
};

// ---- recursion ----

constexpr const char *kLevel = "t_level";

// The references to `name` in the FROM lists of the core (inside its joins,
// not its subqueries).
void selfReferences(TableRef &ref, const std::string &name, std::vector<NamedTable *> &out) {
  if (auto *n = std::get_if<NamedTable>(&ref.node); n && n->name.size() == 1 && sameName(n->name.front().text, name)) {
    out.push_back(n);
  } else if (auto *j = std::get_if<Join>(&ref.node)) {
    selfReferences(*j->left, name, out);
    selfReferences(*j->right, name, out);
  }
}

bool isRecursive(Select &query, const std::string &name) {
  bool found = false;
  forEachTable(query, [&](TableRefPtr &t) {
    const auto *n = std::get_if<NamedTable>(&t->node);
    found = found || (n && n->name.size() == 1 && sameName(n->name.front().text, name));
  });
  return found;
}

// WITH t(a) AS (anchor UNION ALL SELECT .. FROM t ..) becomes
// WITH "t levels"(a, t_level) AS (SELECT .., 0 FROM .. UNION ALL
//      SELECT .., t_recursion_level(t.t_level + 1, limit) FROM "t levels" AS t ..),
//      t(a) AS (SELECT a FROM "t levels")
// so that the query reading t sees its columns alone.
void countLevels(std::vector<CommonTable> &with, size_t index, int limit) {
  CommonTable &table = with[index];
  const Pos pos = table.pos;
  std::vector<std::string> names = resultNames(*table.query, table.columns).value_or(std::vector<std::string>{});
  if (names.empty()) fail("recursive common table expression '" + table.name.text + "' with unnamed columns", pos);
  const Name levels{table.name.text + " levels", true};
  for (SelectCore &core : table.query->cores) {
    std::vector<NamedTable *> self;
    for (TableRefPtr &t : core.from) selfReferences(*t, table.name.text, self);
    if (self.size() > 1) fail("recursive common table expression '" + table.name.text + "' read twice in one member", core.pos);
    if (self.empty()) {
      core.items.push_back({make(Literal{Literal::Kind::Number, "0"}, pos), Name{kLevel, true}});
      continue;
    }
    NamedTable &reference = *self.front();
    const Name qualifier = reference.alias ? *reference.alias : reference.name.front();
    reference.alias = qualifier;
    reference.name = {levels};
    std::vector<ExprPtr> next;
    next.push_back(make(Binary{BinOp::Add, make(Column{{qualifier, Name{kLevel, true}}}, pos),
                               make(Literal{Literal::Kind::Number, "1"}, pos)},
                        pos));
    next.push_back(make(Literal{Literal::Kind::Number, std::to_string(limit)}, pos));
    core.items.push_back({make(Call{"t_recursion_level", std::move(next)}, pos), Name{kLevel, true}});
  }
  CommonTable visible;
  visible.pos = pos;
  visible.name = table.name;
  SelectCore reader;
  reader.pos = pos;
  for (const std::string &n : names) reader.items.push_back({columnRef(n, pos), std::nullopt});
  reader.from.push_back(std::make_unique<TableRef>(TableRef{NamedTable{{levels}, std::nullopt}, pos}));
  visible.query = singleCore(std::move(reader), pos);
  table.name = levels;
  table.columns.clear();
  for (const std::string &n : names) table.columns.push_back(Name{n, true});
  table.columns.push_back(Name{kLevel, true});
  with.insert(with.begin() + static_cast<long>(index) + 1, std::move(visible));
}

}  // namespace

void limitRecursion(Statement &statement) {
  forEachSelect(statement, [](Select &s) {
    for (size_t i = 0; i < s.with.size(); ++i) {
      const CommonTable &t = s.with[i];
      if (!isRecursive(*t.query, t.name.text)) continue;
      const std::vector<SetOp> &ops = t.query->ops;
      if (ops.empty() || std::any_of(ops.begin(), ops.end(), [](SetOp op) { return op != SetOp::UnionAll; })) {
        fail("Recursive common table expression '" + t.name.text + "' does not contain a top-level UNION ALL operator.",
             t.pos);
      }
      if (s.maxRecursion != 0) countLevels(s.with, i++, s.maxRecursion);
    }
  });
}

void pivotToQueries(Statement &statement, const Catalog *catalog) {
  forEachTable(statement, [&](TableRefPtr &t, const CommonTablesInReach &inReach) {
    const Pos pos = t->pos;
    if (auto *p = std::get_if<Pivot>(&t->node)) {
      t = pivotToGroups(*p, Resolver(catalog, inReach), pos);
    } else if (auto *u = std::get_if<Unpivot>(&t->node)) {
      t = unpivotToUnion(*u, Resolver(catalog, inReach), pos);
    }
  });
}

void applyToSubqueries(Statement &statement) {
  ApplyRewrite rewrite;
  forEachSelect(statement, [&](Select &s) { rewrite.select(s); });
}

}  // namespace db::translate
