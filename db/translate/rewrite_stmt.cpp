/*
 * Rewrites single statements from SQL Server's forms into ones SQLite accepts. TOP becomes LIMIT,
 * and PERCENT and WITH TIES turn into counting subqueries. SELECT .. INTO becomes CREATE TABLE AS,
 * which may carry an IDENTITY column. UPDATE and DELETE with a FROM list are reshaped around their
 * target table. Unnamed computed columns get names, and a database prefix is checked and removed.
 * rewriteAll runs every rewrite on one statement in a fixed order; the statements that the MERGE
 * steps build also pass through it.
 */
#include "db/translate/clone.h"
#include "db/translate/rewrite.h"
#include "db/translate/semijoin.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/walk.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;

namespace {

// Names compare without case, since both sides go through lower() first.
bool sameName(const Name &a, const Name &b) { return lower(a.text) == lower(b.text); }

// A table reference of a FROM list that the UPDATE or DELETE target names.
struct TargetMatch {
  size_t item = 0;           // index in the FROM list
  // Points into the FROM tree, so it is only usable until that tree is moved or erased.
  TableRef *ref = nullptr;   // the matching NamedTable
  bool topLevel = false;     // the list item itself, not inside a join
};

// Walks a FROM item depth-first, left before right, and records every NamedTable with the index of
// the list item it sits under. Nodes that are neither tables nor joins add nothing and are not
// descended into.
void collectNamed(TableRef &ref, size_t item, bool topLevel, std::vector<TargetMatch> &out) {
  if (std::holds_alternative<NamedTable>(ref.node)) {
    out.push_back({item, &ref, topLevel});
  } else if (auto *j = std::get_if<Join>(&ref.node)) {
    collectNamed(*j->left, item, false, out);
    collectNamed(*j->right, item, false, out);
  }
}

// SQL Server's rule: the target is an alias of the FROM list, or else the name
// of a table listed there exactly once.
std::optional<TargetMatch> findTarget(const QualifiedName &target,
                                      std::vector<TableRefPtr> &from, const Pos &pos) {
  std::vector<TargetMatch> all;
  for (size_t i = 0; i < from.size(); ++i) collectNamed(*from[i], i, true, all);
  const Name &wanted = target.back();
  // Only a one-part target can be an alias. The first alias match wins, even when a table of that
  // same name is also listed.
  if (target.size() == 1) {
    for (const TargetMatch &m : all) {
      const auto &t = std::get<NamedTable>(m.ref->node);
      if (t.alias && sameName(*t.alias, wanted)) return m;
    }
  }
  // Otherwise the last part of each table's name is compared, so dbo.t matches a target written t.
  // Example: UPDATE t .. FROM t JOIN t AS u finds no alias t, then finds two tables named t, and
  // fails.
  std::optional<TargetMatch> found;
  for (const TargetMatch &m : all) {
    const auto &t = std::get<NamedTable>(m.ref->node);
    if (!sameName(t.name.back(), wanted)) continue;
    if (found) fail("the target table '" + wanted.text + "' is listed twice in FROM", pos);
    found = m;
  }
  // Empty when the target is in neither form; callers then treat it as a table outside the FROM
  // list.
  return found;
}

// A plain table, or any node that is not a join, counts as inner; every join in the tree must be
// inner or cross.
bool innerOnly(const TableRef &ref) {
  const auto *j = std::get_if<Join>(&ref.node);
  if (!j) return true;
  return (j->kind == JoinKind::Inner || j->kind == JoinKind::Cross) && innerOnly(*j->left) &&
         innerOnly(*j->right);
}

// Takes an inner-join tree apart into its tables and ON conditions.
void flatten(TableRefPtr ref, std::vector<TableRefPtr> &tables, std::vector<ExprPtr> &conditions) {
  // Left subtree first, then right, then the join's own condition, so tables keep their FROM
  // order. A cross join has no ON and adds no condition.
  if (auto *j = std::get_if<Join>(&ref->node)) {
    flatten(std::move(j->left), tables, conditions);
    flatten(std::move(j->right), tables, conditions);
    if (j->on) conditions.push_back(std::move(j->on));
  } else {
    tables.push_back(std::move(ref));
  }
}

// A null side yields the other side, so folding a list can start from null. Two nulls give null.
ExprPtr conjunction(ExprPtr left, ExprPtr right) {
  if (!left) return right;
  if (!right) return left;
  Pos pos = left->pos;
  return make(Binary{BinOp::And, std::move(left), std::move(right)}, pos);
}

// Removes the matched table from the FROM list, turning the inner joins around
// it into WHERE conditions, and returns it.
NamedTable extractTarget(const TargetMatch &m, std::vector<TableRefPtr> &from, ExprPtr &where,
                         const char *statement, const Pos &pos) {
  NamedTable target = std::get<NamedTable>(m.ref->node);  // copy before the tree moves
  // A target that is itself a list item is simply removed. Its comma-joined neighbours already
  // carry their conditions in WHERE.
  if (m.topLevel) {
    from.erase(from.begin() + static_cast<long>(m.item));
    return target;
  }
  // Moving an outer join's ON into WHERE would change which rows survive, so any outer join in the
  // target's item is refused.
  if (!innerOnly(*from[m.item])) {
    fail(std::string(statement) + " .. FROM with an outer join on the target table", pos);
  }
  std::vector<TableRefPtr> tables;
  std::vector<ExprPtr> conditions;
  // Recognised among the flattened tables by address. flatten moves the owning pointers, not the
  // TableRef objects, so the address still matches.
  TableRef *matched = m.ref;
  flatten(std::move(from[m.item]), tables, conditions);
  from.erase(from.begin() + static_cast<long>(m.item));
  // The other tables take the erased item's place, in order. Example: FROM a JOIN t ON c1 JOIN b
  // ON c2 with target t becomes FROM a, b WHERE c1 AND c2 AND the old WHERE.
  size_t at = m.item;
  for (TableRefPtr &t : tables) {
    if (t.get() == matched) continue;
    from.insert(from.begin() + static_cast<long>(at++), std::move(t));
  }
  ExprPtr joined;
  for (ExprPtr &c : conditions) joined = conjunction(std::move(joined), std::move(c));
  where = conjunction(std::move(joined), std::move(where));
  return target;
}

ExprPtr number(std::string text, Pos pos) { return make(Literal{Literal::Kind::Number, std::move(text)}, pos); }

// Wraps one core as a derived table without an alias.
TableRefPtr derivedOf(SelectCore core, Pos pos) {
  auto rows = std::make_unique<Select>();
  rows->pos = pos;
  rows->cores.push_back(std::move(core));
  return std::make_unique<TableRef>(TableRef{DerivedTable{std::move(rows), std::nullopt}, pos});
}

// Builds (SELECT count(*) FROM (core) WHERE where), a scalar count of the core's rows; a null
// where counts them all.
ExprPtr countOf(SelectCore core, ExprPtr where, Pos pos) {
  SelectCore counting;
  counting.pos = pos;
  Call count{"count", {}};
  count.star = true;
  counting.items.push_back({make(std::move(count), pos), std::nullopt});
  counting.from.push_back(derivedOf(std::move(core), pos));
  counting.where = std::move(where);
  auto query = std::make_unique<Select>();
  query->pos = pos;
  query->cores.push_back(std::move(counting));
  return make(Subquery{std::move(query)}, pos);
}

// TOP n PERCENT: n percent of the rows, rounded up.
ExprPtr percentOfRows(const SelectCore &core, ExprPtr percent) {
  const Pos pos = percent->pos;
  const auto *n = std::get_if<Literal>(&percent->node);
  if (!n || n->kind != Literal::Kind::Number || numberForm(n->text) != NumberForm::Integer) {
    fail("TOP .. PERCENT of anything but a whole number written in the statement is not supported", pos);
  }
  // Numbers of more than three digits are refused before stoi reads them; 0 through 100 pass.
  if (n->text.size() > 3 || std::stoi(n->text) > 100) fail("Percent values must be between 0 and 100.", pos);
  // The counted copy drops TOP so that it counts every row the query gives.
  SelectCore rows = clone(core);
  rows.top.reset();
  // (count(*) * n + 99) / 100, n written in: a statement of the same form with
  // another percentage is checked for its own.
  ExprPtr scaled = make(Binary{BinOp::Mul, countOf(std::move(rows), nullptr, pos), number(n->text, pos)}, pos);
  ExprPtr up = make(Binary{BinOp::Add, std::move(scaled), number("99", pos)}, pos);
  // Integer division rounds up through the added 99. Example: 10 PERCENT of 25 rows gives
  // (25*10+99)/100 = 349/100 = 3.
  return make(Binary{BinOp::Div, std::move(up), number("100", pos)}, pos);
}

// A key of the ORDER BY as the core computes it: a result column's alias or
// position stands for the item's expression.
ExprPtr keyOfCore(const ExprPtr &key, const SelectCore &core) {
  // Steps through COLLATE wrappers to reach the key. A replaced alias or position comes back
  // without the collation, while an unchanged key keeps it.
  const ExprPtr *inner = &key;
  while (const auto *c = std::get_if<Collate>(&(*inner)->node)) inner = &c->operand;
  if (const auto *l = std::get_if<Literal>(&(*inner)->node); l && l->kind == Literal::Kind::Number) {
    // A number that is not a plain integer becomes 0 and so falls out of range. Example: ORDER BY
    // 2 over items (a, b+1) gives b+1.
    const size_t position = numberForm(l->text) == NumberForm::Integer ? std::stoul(l->text) : 0;
    if (position < 1 || position > core.items.size()) fail("ORDER BY position out of range", key->pos);
    return clone(core.items[position - 1].expr);
  }
  // Only a one-part name can be an alias; a qualified column or any other expression passes
  // through as written.
  if (const auto *c = std::get_if<Column>(&(*inner)->node); c && c->parts.size() == 1) {
    for (const SelectItem &item : core.items) {
      if (item.alias && sameName(*item.alias, c->parts.front())) return clone(item.expr);
    }
  }
  return clone(key);
}

// TOP n WITH TIES: the rows whose rank() in the ORDER BY is at most n, which
// are the first rows in that order.
ExprPtr rowsWithTies(const SelectCore &core, const std::vector<OrderItem> &orderBy, ExprPtr n) {
  const Pos pos = n->pos;
  if (orderBy.empty()) fail("The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY clause.", pos);
  Call rank{"rank", {}};
  rank.over = std::make_unique<Window>();
  SelectCore ranked;
  if (core.distinct) {
    // rank() is counted before DISTINCT removes rows, so the distinct rows are
    // ranked from a derived table that carries each key beside them. The keys
    // of a DISTINCT query are selected columns: carrying them adds no row.
    SelectCore rows = clone(core);
    rows.top.reset();
    for (size_t i = 0; i < orderBy.size(); ++i) {
      // The keys are appended after the query's own items as t_key1, t_key2 .., and rank() orders
      // the derived rows by them.
      Name key{"t_key" + std::to_string(i + 1), true};
      rows.items.push_back({keyOfCore(orderBy[i].expr, core), key});
      rank.over->orderBy.push_back({make(Column{{std::move(key)}}, pos), orderBy[i].descending});
    }
    ranked.pos = pos;
    ranked.from.push_back(derivedOf(std::move(rows), pos));
  } else {
    // Without DISTINCT, the rank is counted in a copy of the core itself. The copy keeps its FROM,
    // WHERE and grouping, but its items are replaced by the rank column alone.
    for (const OrderItem &o : orderBy) rank.over->orderBy.push_back({keyOfCore(o.expr, core), o.descending});
    ranked = clone(core);
    ranked.top.reset();
    ranked.items.clear();
  }
  ranked.items.push_back({make(std::move(rank), pos), Name{"t_rank", true}});
  // The number of rows ranked at most n becomes the LIMIT. Example: the order 5,7,7,9 with TOP 2
  // gives ranks 1,2,2,4, so three rows count and LIMIT 3 keeps both 7s.
  ExprPtr within = make(Binary{BinOp::Le, make(Column{{Name{"t_rank", true}}}, pos), std::move(n)}, pos);
  return countOf(std::move(ranked), std::move(within), pos);
}

void limitSelect(Select &s) {
  // For a single core, TOP becomes the query's LIMIT, which applies after the query's ORDER BY.
  if (s.cores.size() == 1) {
    SelectCore &core = s.cores.front();
    if (!core.top) return;
    // SQLite's LIMIT cannot read the row of a query around it.
    if ((core.topPercent || core.topWithTies) && readsOuterQuery(s)) {
      fail("TOP .. PERCENT or WITH TIES in a subquery that reads the query around it is not supported", core.top->pos);
    }
    ExprPtr n = std::move(core.top);
    // PERCENT is computed first, so with both options n is the rounded-up row count that the tie
    // ranking is compared against.
    if (core.topPercent) n = percentOfRows(core, std::move(n));
    if (core.topWithTies) n = rowsWithTies(core, s.orderBy, std::move(n));
    s.limit = std::move(n);
    return;
  }
  // Every member is checked before any is rewritten, so a refusal leaves nothing half changed.
  for (SelectCore &core : s.cores) {
    if (core.top && (core.topPercent || core.topWithTies)) {
      fail("TOP .. PERCENT or WITH TIES in a member of a UNION, EXCEPT or INTERSECT is not supported", core.top->pos);
    }
  }
  // Each member with TOP becomes SELECT * FROM (member LIMIT n), because a LIMIT on the compound
  // as a whole would cut its combined rows instead.
  for (SelectCore &core : s.cores) {
    if (!core.top) continue;
    Pos pos = core.pos;
    auto inner = std::make_unique<Select>();
    inner->pos = pos;
    inner->limit = std::move(core.top);
    inner->cores.push_back(std::move(core));
    SelectCore wrapper;
    wrapper.pos = pos;
    wrapper.items.push_back({make(Star{}, pos), std::nullopt});
    wrapper.from.push_back(
        std::make_unique<TableRef>(TableRef{DerivedTable{std::move(inner), std::nullopt}, pos}));
    core = std::move(wrapper);
  }
}

}  // namespace

void topToLimit(Statement &statement) { forEachSelect(statement, limitSelect); }

namespace {

// Accepts an integer literal or its negation, so -5 gives -5. A computed value fails.
long long wholeNumberOf(const ExprPtr &e) {
  const auto *negated = std::get_if<Unary>(&e->node);
  const Expr &operand = negated && negated->op == Unary::Op::Neg ? *negated->operand : *e;
  const auto *l = std::get_if<Literal>(&operand.node);
  if (!l || l->kind != Literal::Kind::Number || numberForm(l->text) != NumberForm::Integer) {
    fail("IDENTITY's seed and increment must be whole numbers written in the statement", e->pos);
  }
  return std::stoll(l->text) * (negated ? -1 : 1);
}

// IDENTITY(type [, seed, increment]) AS name among the columns of SELECT ..
// INTO: a column of the new table that numbers its rows, NULL in the query.
void takeIdentityColumn(CreateTableAs &n) {
  // Only the first core's items are searched; the compound check applies once an identity call is
  // found there.
  std::vector<SelectItem> &items = n.query->cores.front().items;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto *c = std::get_if<Call>(&items[i].expr->node);
    if (!c || c->name != "identity") continue;
    const Pos pos = items[i].expr->pos;
    // A second call fails because the first one has already set n.identity.
    if (n.identity) {
      fail("Attempting to add multiple identity columns to a table using the SELECT INTO statement.", pos);
    }
    if (n.query->cores.size() > 1) fail("IDENTITY() in SELECT .. INTO of a UNION is not supported", pos);
    if (!items[i].alias) fail("IDENTITY() in SELECT .. INTO needs a column name", pos);
    // The first argument must have parsed as a type name. Two arguments (a seed without an
    // increment) are refused.
    const auto *type = c->args.empty() ? nullptr : std::get_if<TypeName>(&c->args.front()->node);
    if (!type || (c->args.size() != 1 && c->args.size() != 3)) {
      fail("IDENTITY takes a type, or a type, a seed and an increment", pos);
    }
    ColumnDef column;
    column.pos = pos;
    column.name = *items[i].alias;
    column.type = *type;
    column.identity = true;
    if (c->args.size() == 3) {
      column.seed = wholeNumberOf(c->args[1]);
      column.increment = wholeNumberOf(c->args[2]);
    }
    // The item stays in place as NULL, so the query keeps its column count. identityColumn records
    // the position that the new table numbers.
    items[i].expr = make(Literal{Literal::Kind::Null, "NULL"}, pos);
    n.identity = std::move(column);
    n.identityColumn = i;
  }
}

}  // namespace

void selectIntoToCreateTable(Statement &statement) {
  forEachSelect(statement, [&](Select &s) {
    for (size_t i = 0; i < s.cores.size(); ++i) {
      // INTO is accepted only on the first member of a top-level SELECT statement. Example: an
      // INSERT whose query has INTO fails.
      if (s.cores[i].into && (i > 0 || !std::holds_alternative<SelectStmt>(statement.node))) {
        fail("SELECT .. INTO inside another statement", s.cores[i].pos);
      }
    }
  });
  auto *sel = std::get_if<SelectStmt>(&statement.node);
  if (sel && sel->query->cores.front().into) {
    // The INTO name becomes the new table, and the whole query, compound members included, becomes
    // its body.
    QualifiedName table = std::move(*sel->query->cores.front().into);
    sel->query->cores.front().into.reset();
    SelectPtr query = std::move(sel->query);
    statement.node = CreateTableAs{std::move(table), std::move(query), {}};
    takeIdentityColumn(std::get<CreateTableAs>(statement.node));
  }
  // Runs after the conversion, so any identity call still present is one that takeIdentityColumn
  // did not take and replace with NULL.
  forEachExpr(statement, [](ExprPtr &e) {
    const auto *c = std::get_if<Call>(&e->node);
    if (c && c->name == "identity") {
      fail("The IDENTITY function can only be used when the SELECT statement has an INTO clause.", e->pos);
    }
  });
}

void updateFrom(Statement &statement) {
  auto *u = std::get_if<Update>(&statement.node);
  if (!u) return;
  for (Assignment &a : u->sets) {  // "set a.col = .." names the column alone in SQLite
    if (a.column.size() > 1) a.column.erase(a.column.begin(), a.column.end() - 1);
  }
  if (u->from.empty()) return;
  std::optional<TargetMatch> m = findTarget(u->target, u->from, statement.pos);
  if (!m) return;  // a table of its own, joined through WHERE
  NamedTable target = extractTarget(*m, u->from, u->where, "UPDATE", statement.pos);
  // The target becomes the matched table's full name and alias, so a target written as an alias
  // ends up naming the real table.
  u->target = target.name;
  u->alias = target.alias;
}

void deleteFrom(Statement &statement) {
  auto *d = std::get_if<Delete>(&statement.node);
  if (!d || d->from.empty()) return;
  Pos pos = statement.pos;
  std::optional<TargetMatch> m = findTarget(d->target, d->from, pos);
  // The FROM only names the target, as in DELETE x FROM t AS x, so it folds into a plain DELETE on
  // t with its alias.
  if (m && m->topLevel && d->from.size() == 1) {
    const auto &t = std::get<NamedTable>(m->ref->node);
    d->target = t.name;
    d->alias = t.alias;
    d->from.clear();
    return;
  }
  // DELETE FROM t WHERE rowid IN (SELECT <target>.rowid FROM <from> WHERE <where>)
  QualifiedName qualifier = d->target;
  // The rowids are read through the alias when there is one, since the alias hides the table's own
  // name inside the subquery.
  if (m) {
    const auto &t = std::get<NamedTable>(m->ref->node);
    qualifier = t.alias ? QualifiedName{*t.alias} : t.name;
    d->target = t.name;
  } else {
    d->from.push_back(
        std::make_unique<TableRef>(TableRef{NamedTable{d->target, std::nullopt}, pos}));
  }
  SelectCore core;
  core.pos = pos;
  QualifiedName rowid = qualifier;
  rowid.push_back({"rowid", false});
  core.items.push_back({make(Column{std::move(rowid)}, pos), std::nullopt});
  core.from = std::move(d->from);
  core.where = std::move(d->where);
  auto query = std::make_unique<Select>();
  query->pos = pos;
  query->cores.push_back(std::move(core));
  d->from.clear();
  // The outer rowid is unqualified and so refers to the DELETE's table. Example: DELETE x FROM t
  // AS x JOIN u ON c WHERE w becomes DELETE FROM t WHERE rowid IN (SELECT x.rowid FROM t AS x JOIN
  // u ON c WHERE w).
  In in{make(Column{{{"rowid", false}}}, pos), {}, std::move(query), false};
  d->where = make(std::move(in), pos);
}

void nameComputedColumns(Statement &statement, const DialectInfo &dialect) {
  auto *sel = std::get_if<SelectStmt>(&statement.node);
  if (!sel) return;
  int unnamed = 0;
  // Only the first core of a top-level SELECT is named. Bare columns and stars keep SQLite's own
  // names.
  for (SelectItem &item : sel->query->cores.front().items) {
    if (item.alias || std::holds_alternative<Column>(item.expr->node) || std::holds_alternative<Star>(item.expr->node)) {
      continue;
    }
    // For Jet, unnamed items are numbered Expr1000, Expr1001 .. in order; other dialects get an
    // alias with empty text.
    item.alias = Name{dialect.id == Dialect::Jet ? "Expr" + std::to_string(1000 + unnamed++) : std::string(), true};
  }
}

void resolveDatabaseNames(Statement &statement, std::string_view database) {
  // An empty database name leaves every name as written.
  if (database.empty()) return;
  forEachTableName(statement, [&](QualifiedName &name, const Pos &pos) {
    // database.schema.table ("hotel..t" holds an empty schema part); a name
    // with a server part is left to the writer, which refuses it.
    if (name.size() != 3) return;
    const Name &named = name.front();
    if (named.text.empty()) return;
    // Only a three-part name whose database matches, ignoring case, is cut down to schema.table.
    if (lower(named.text) != lower(database)) {
      fail("database '" + named.text + "' is not the one this connection uses ('" + std::string(database) +
               "'), and the embedded engine reads no other",
           pos);
    }
    name.erase(name.begin());
  });
}

// The steps run in sequence on the same tree, each seeing what earlier ones left. For example,
// derivedColumnLists has already named a derived table's columns before topToLimit copies cores
// into counting subqueries.
void rewriteAll(Statement &statement, const DialectInfo &dialect, const Catalog *catalog, std::string_view database) {
  resolveDatabaseNames(statement, database);
  nameInformationSchemaViews(statement);
  changesThroughCommonTables(statement);
  derivedColumnLists(statement);
  quantifiedComparisons(statement);
  subtotalsToUnions(statement, dialect);
  selectIntoToCreateTable(statement);
  mapFunctions(statement, dialect);
  pivotToQueries(statement, catalog);
  applyToSubqueries(statement);
  applyTypes(statement, dialect, catalog);
  accessTruthValues(statement, dialect);
  arithmeticToCalls(statement, dialect);
  collateComparisons(statement);
  collateComputedKeys(statement);
  forXmlToGroupConcat(statement);
  topToLimit(statement);
  limitRecursion(statement);
  updateFrom(statement);
  deleteFrom(statement);
  existsToIn(statement, catalog);
  notInToNotExists(statement, catalog);
}

}  // namespace db::translate
