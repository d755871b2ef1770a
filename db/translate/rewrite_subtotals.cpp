// GROUP BY with subtotals (ROLLUP, CUBE, GROUPING SETS), which SQLite lacks,
// as a UNION ALL of one grouped query per grouping set under a query that
// orders, limits and de-duplicates the whole, as the subtotal rows must be
// ordered and counted with the others.

#include <algorithm>
#include <set>

#include "db/translate/clone.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/walk.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;

namespace {

const char *const kUnion = "subtotals";

std::string columnName(size_t i) { return "c" + std::to_string(i); }

ExprPtr unionColumn(const std::string &name, Pos pos) {
  return make(Column{{Name{kUnion, true}, Name{name, true}}}, pos);
}

// One grouped query per grouping set: in its rows the keys outside its set
// are NULL and GROUPING() of them is 1.
class Branches {
 public:
  Branches(const SelectCore &core, const DialectInfo &dialect) : core_(core), writer_(dialect) {}

  SelectCore branch(const std::vector<size_t> &set, const std::vector<const ExprPtr *> &hidden) const {
    SelectCore b;
    b.pos = core_.pos;
    for (size_t i = 0; i < core_.items.size(); ++i) {
      b.items.push_back({substituted(core_.items[i].expr, set), Name{columnName(i), true}});
    }
    for (size_t i = 0; i < hidden.size(); ++i) {
      b.items.push_back({substituted(*hidden[i], set), Name{"o" + std::to_string(i), true}});
    }
    for (const TableRefPtr &t : core_.from) b.from.push_back(clone(t));
    b.where = clone(core_.where);
    for (size_t k : set) b.groupBy.push_back(clone(core_.groupBy[k]));
    if (core_.having) b.having = substituted(core_.having, set);
    // The empty set gives one row, the grand total, even over no rows at all:
    // SQLite makes a query without GROUP BY one group only when it aggregates.
    if (set.empty() && !b.having) b.having = make(Literal{Literal::Kind::Number, "1"}, core_.pos);
    return b;
  }

  bool sameExpr(const Expr &a, const Expr &b) const {
    const auto *ca = std::get_if<Column>(&a.node);
    const auto *cb = std::get_if<Column>(&b.node);
    if (ca && cb) {
      if (lower(ca->parts.back().text) != lower(cb->parts.back().text)) return false;
      if (ca->parts.size() < 2 || cb->parts.size() < 2) return true;
      return lower(ca->parts[ca->parts.size() - 2].text) == lower(cb->parts[cb->parts.size() - 2].text);
    }
    return lower(writer_.expr(a)) == lower(writer_.expr(b));
  }

 private:
  ExprPtr substituted(const ExprPtr &e, const std::vector<size_t> &set) const {
    ExprPtr copy = clone(e);
    substitute(copy, set);
    return copy;
  }

  // Whether `e` is a key, and whether the set groups by it.
  std::optional<bool> grouping(const Expr &e, const std::vector<size_t> &set) const {
    std::optional<bool> found;
    for (size_t k = 0; k < core_.groupBy.size(); ++k) {
      if (!sameExpr(e, *core_.groupBy[k])) continue;
      const bool inSet = std::find(set.begin(), set.end(), k) != set.end();
      found = found.value_or(false) || inSet;
    }
    return found;
  }

  // Top down, so that a key written as an expression ("dh + fh") is found
  // before its parts; an aggregate's argument reads the group's rows and is
  // left alone.
  void substitute(ExprPtr &e, const std::vector<size_t> &set) const {
    if (const auto *c = std::get_if<Call>(&e->node)) {
      if (c->name == "grouping") {
        const std::optional<bool> grouped = c->args.size() == 1 ? grouping(*c->args.front(), set) : std::nullopt;
        if (!grouped) fail("GROUPING() of anything but one key of the GROUP BY", e->pos);
        e = make(Literal{Literal::Kind::Number, *grouped ? "0" : "1"}, e->pos);
        return;
      }
      if (c->over) fail("a window function in a query with subtotals (ROLLUP, CUBE, GROUPING SETS)", e->pos);
      if (isAggregate(*c)) return;
    }
    if (const std::optional<bool> grouped = grouping(*e, set)) {
      if (!*grouped) e = make(Literal{Literal::Kind::Null, "NULL"}, e->pos);
      return;
    }
    forEachOperand(*e, [&](ExprPtr &operand) { substitute(operand, set); });
  }

  const SelectCore &core_;
  SqlWriter writer_;
};

// Which result column an ORDER BY key names: a position, an alias, or the
// same expression as an item.
std::optional<size_t> orderedItem(const Expr &key, const SelectCore &core, const Branches &branches) {
  if (const auto *l = std::get_if<Literal>(&key.node); l && l->kind == Literal::Kind::Number) {
    const size_t n = l->text.find_first_not_of("0123456789") == std::string::npos ? std::stoul(l->text) : 0;
    if (n < 1 || n > core.items.size()) fail("ORDER BY position out of range of the select list", key.pos);
    return n - 1;
  }
  if (const auto *c = std::get_if<Column>(&key.node); c && c->parts.size() == 1) {
    for (size_t i = 0; i < core.items.size(); ++i) {
      if (core.items[i].alias && lower(core.items[i].alias->text) == lower(c->parts.front().text)) return i;
    }
  }
  for (size_t i = 0; i < core.items.size(); ++i) {
    if (branches.sameExpr(key, *core.items[i].expr)) return i;
  }
  return std::nullopt;
}

// The core becomes SELECT [DISTINCT] [TOP] subtotals.c0 AS <name>, .. FROM
// (<branches>) AS subtotals; `orderBy`, when the core is the whole query, is
// turned to the columns of the union, with a hidden column for a key the
// select list does not hold.
void rewriteCore(SelectCore &core, std::vector<OrderItem> *orderBy, const DialectInfo &dialect) {
  for (const SelectItem &item : core.items) {
    if (std::holds_alternative<Star>(item.expr->node)) fail("SELECT * in a query with subtotals", item.expr->pos);
  }
  const Branches branches(core, dialect);
  std::vector<const ExprPtr *> hidden;
  std::vector<ExprPtr> orderKeys;
  if (orderBy) {
    for (OrderItem &o : *orderBy) {
      if (const std::optional<size_t> i = orderedItem(*o.expr, core, branches)) {
        orderKeys.push_back(unionColumn(columnName(*i), o.expr->pos));
      } else {
        orderKeys.push_back(unionColumn("o" + std::to_string(hidden.size()), o.expr->pos));
        hidden.push_back(&o.expr);
      }
    }
  }
  auto all = std::make_unique<Select>();
  all->pos = core.pos;
  for (const std::vector<size_t> &set : core.groupingSets) {
    if (!all->cores.empty()) all->ops.push_back(SetOp::UnionAll);
    all->cores.push_back(branches.branch(set, hidden));
  }
  if (orderBy) {
    for (size_t i = 0; i < orderKeys.size(); ++i) (*orderBy)[i].expr = std::move(orderKeys[i]);
  }

  SelectCore outer;
  outer.pos = core.pos;
  outer.distinct = core.distinct;
  outer.top = std::move(core.top);
  outer.topPercent = core.topPercent;
  outer.topWithTies = core.topWithTies;
  outer.into = std::move(core.into);
  for (size_t i = 0; i < core.items.size(); ++i) {
    const SelectItem &item = core.items[i];
    std::optional<Name> name = item.alias;
    if (!name) {
      // A computed column without alias has no name in SQL Server.
      const auto *c = std::get_if<Column>(&item.expr->node);
      name = c ? c->parts.back() : Name{std::string(), true};
    }
    outer.items.push_back({unionColumn(columnName(i), item.expr->pos), std::move(name)});
  }
  outer.from.push_back(
      std::make_unique<TableRef>(TableRef{DerivedTable{std::move(all), Name{kUnion, true}}, core.pos}));
  core = std::move(outer);
}

}  // namespace

bool isAggregate(const Call &c) {
  static const std::set<std::string> names = {"sum", "avg",   "count", "count_big", "min",
                                              "max", "stdev", "stdevp", "var",      "varp", "checksum_agg"};
  return !c.over && names.count(c.name) > 0;
}

void subtotalsToUnions(Statement &statement, const DialectInfo &dialect) {
  forEachSelect(statement, [&](Select &s) {
    for (SelectCore &core : s.cores) {
      if (core.groupingSets.empty()) continue;
      rewriteCore(core, s.cores.size() == 1 ? &s.orderBy : nullptr, dialect);
    }
  });
}

}  // namespace db::translate
