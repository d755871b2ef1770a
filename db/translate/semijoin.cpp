#include "db/translate/semijoin.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/translate/clone.h"
#include "db/translate/scope.h"
#include "db/translate/tokenizer.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

// The subquery's own tables, with their columns known by name; nullopt when
// one of them is not a table the resolver knows.
std::optional<Scope> scopeOf(const SelectCore &core, const Resolver &resolver) {
  if (core.from.empty()) return std::nullopt;
  Scope scope;
  for (const TableRefPtr &ref : core.from) {
    const auto *named = std::get_if<NamedTable>(&ref->node);
    if (!named || named->name.empty() || named->name.size() > 2) return std::nullopt;
    scope.sources.push_back(resolver.named(named->name, named->alias));
  }
  if (!scope.known()) return std::nullopt;
  return scope;
}

// What an expression reads: the subquery's columns, the outer query's, and
// whether it holds a query of its own (never moved).
struct Reads {
  bool inner = false;
  bool outer = false;
  bool nested = false;
  bool collated = false;  // holds a COLLATE, which SQLite lets decide a comparison
  bool calls = false;
};

Reads readsOf(ExprPtr &e, const Scope &scope) {
  Reads reads;
  forEachExprIn(e, [&](ExprPtr &x) {
    if (const auto *c = std::get_if<Column>(&x->node)) {
      (scope.holds(*c) ? reads.inner : reads.outer) = true;
    } else if (const auto *in = std::get_if<In>(&x->node); (in && in->query) || std::holds_alternative<Exists>(x->node) ||
                                                            std::holds_alternative<Subquery>(x->node)) {
      reads.nested = true;
    } else if (std::holds_alternative<Collate>(x->node)) {
      reads.collated = true;
    } else if (std::holds_alternative<Call>(x->node)) {
      reads.calls = true;
    }
  });
  return reads;
}

void conjunctsOf(ExprPtr &e, std::vector<ExprPtr *> &terms) {
  if (auto *b = std::get_if<Binary>(&e->node); b && b->op == BinOp::And) {
    conjunctsOf(b->left, terms);
    conjunctsOf(b->right, terms);
  } else {
    terms.push_back(&e);
  }
}

const std::string *collationOf(const ExprPtr &e) {
  const auto *c = std::get_if<Collate>(&e->node);
  return c ? &c->collation : nullptr;
}

// SQLite compares "a = b" under a's collation, else b's, where an explicit
// COLLATE outranks a column's own; "o IN (select i ..)" puts o first. The
// rewrite keeps the comparison's collation by carrying an explicit one over
// to o, and otherwise only when i brings none that could win.
bool keepCollation(ExprPtr &inner, ExprPtr &outer, const Scope &scope) {
  const std::string *innerCollation = collationOf(inner);
  const std::string *outerCollation = collationOf(outer);
  if (innerCollation && outerCollation) return lower(*innerCollation) == lower(*outerCollation);
  if (innerCollation) {
    const Pos pos = outer->pos;
    outer = make(Collate{std::move(outer), *innerCollation}, pos);
    return true;
  }
  return outerCollation || !readsOf(inner, scope).collated;
}

void rewriteExists(ExprPtr &e, const Resolver &resolver) {
  auto &exists = std::get<Exists>(e->node);
  Select &query = *exists.query;
  if (query.cores.size() != 1 || !query.orderBy.empty() || query.limit) return;
  SelectCore &core = query.cores.front();
  if (core.top || core.into || !core.groupBy.empty() || core.having || !core.where) return;
  const std::optional<Scope> scope = scopeOf(core, resolver);
  if (!scope) return;
  // An aggregate makes the subquery one row whatever it finds.
  for (SelectItem &item : core.items) {
    if (readsOf(item.expr, *scope).calls) return;
  }

  std::vector<ExprPtr *> terms;
  conjunctsOf(core.where, terms);
  ExprPtr *key = nullptr;
  bool innerOnLeft = false;
  for (ExprPtr *term : terms) {
    const Reads reads = readsOf(*term, *scope);
    if (reads.nested) return;
    if (!reads.outer) continue;
    auto *equality = std::get_if<Binary>(&(*term)->node);
    if (key || !equality || equality->op != BinOp::Eq) return;
    const Reads left = readsOf(equality->left, *scope);
    const Reads right = readsOf(equality->right, *scope);
    if (left.inner && !left.outer && right.outer && !right.inner) {
      innerOnLeft = true;
    } else if (right.inner && !right.outer && left.outer && !left.inner) {
      innerOnLeft = false;
    } else {
      return;
    }
    key = term;
  }
  if (!key) return;
  auto &equality = std::get<Binary>((*key)->node);
  ExprPtr &inner = innerOnLeft ? equality.left : equality.right;
  ExprPtr &outer = innerOnLeft ? equality.right : equality.left;
  // A bare column is what SQLite's automatic index already serves.
  if (std::holds_alternative<Column>(inner->node)) return;
  if (!keepCollation(inner, outer, *scope)) return;

  const Pos pos = e->pos;
  ExprPtr innerKey = std::move(inner);
  ExprPtr outerKey = std::move(outer);
  ExprPtr rest;
  for (ExprPtr *term : terms) {
    if (term == key) continue;
    const Pos at = (*term)->pos;
    rest = rest ? make(Binary{BinOp::And, std::move(rest), std::move(*term)}, at) : std::move(*term);
  }
  core.where = std::move(rest);
  core.items.clear();
  core.items.push_back(SelectItem{std::move(innerKey), std::nullopt});
  core.distinct = false;
  // IN is unknown where EXISTS is false (a NULL key, or a NULL among the keys
  // and no match); coalesce makes it false there too, so NOT still inverts it.
  std::vector<ExprPtr> args;
  args.push_back(make(In{std::move(outerKey), {}, std::move(exists.query), false}, pos));
  args.push_back(make(Literal{Literal::Kind::Number, "0"}, pos));
  e = make(Call{"coalesce", std::move(args)}, pos);
}

// A condition "c = v" of the subquery's WHERE on one of its columns, v reading none of them.
bool picksByKey(std::vector<ExprPtr *> &terms, const Scope &scope) {
  for (ExprPtr *term : terms) {
    auto *equality = std::get_if<Binary>(&(*term)->node);
    if (!equality || equality->op != BinOp::Eq) continue;
    for (auto [column, value] :
         {std::pair{&equality->left, &equality->right}, std::pair{&equality->right, &equality->left}}) {
      const auto *c = std::get_if<Column>(&(*column)->node);
      const Reads reads = readsOf(*value, scope);
      if (c && scope.holds(*c) && !reads.inner && !reads.nested) return true;
    }
  }
  return false;
}

ExprPtr selectOne(SelectPtr query, ExprPtr where, const Pos &pos) {
  SelectCore &core = query->cores.front();
  core.items.clear();
  core.items.push_back(SelectItem{make(Literal{Literal::Kind::Number, "1"}, pos), std::nullopt});
  core.distinct = false;
  core.where = std::move(where);
  return make(Unary{Unary::Op::Not, make(Exists{std::move(query)}, pos)}, pos);
}

void rewriteNotIn(ExprPtr &e, const Resolver &resolver) {
  auto &in = std::get<In>(e->node);
  Select &query = *in.query;
  if (query.cores.size() != 1 || !query.orderBy.empty() || query.limit || !query.with.empty()) return;
  SelectCore &core = query.cores.front();
  if (core.top || core.into || !core.groupBy.empty() || core.having || !core.where || core.items.size() != 1) return;
  const std::optional<Scope> scope = scopeOf(core, resolver);
  if (!scope) return;
  const auto *key = std::get_if<Column>(&core.items.front().expr->node);
  const Catalog::Column *keyColumn = key && scope->holds(*key) ? scope->find(*key) : nullptr;
  if (!keyColumn) return;
  const Reads outer = readsOf(in.operand, *scope);
  // o is read up to three times: only a plain value of the outer row is.
  if (outer.inner || outer.nested || outer.collated || outer.calls) return;
  std::vector<ExprPtr *> terms;
  conjunctsOf(core.where, terms);
  if (readsOf(core.where, *scope).nested || !picksByKey(terms, *scope)) return;

  const Pos pos = e->pos;
  ExprPtr inner = std::move(core.items.front().expr);
  ExprPtr operand = std::move(in.operand);
  SelectPtr rows = std::move(in.query);
  SelectPtr sameRows = clone(rows);
  ExprPtr operandIsSet = make(IsNull{clone(operand), true}, pos);
  ExprPtr match = make(Binary{BinOp::Eq, std::move(operand), clone(inner)}, pos);
  if (!keyColumn->notNull && !keyColumn->identity) {
    match = make(Binary{BinOp::Or, std::move(match), make(IsNull{std::move(inner), false}, pos)}, pos);
  }
  ExprPtr rest = std::move(rows->cores.front().where);
  ExprPtr noMatch = selectOne(std::move(rows), make(Binary{BinOp::And, std::move(rest), std::move(match)}, pos), pos);
  ExprPtr sameRest = std::move(sameRows->cores.front().where);
  ExprPtr noRows = selectOne(std::move(sameRows), std::move(sameRest), pos);
  e = make(Binary{BinOp::And, std::move(noMatch),
                  make(Binary{BinOp::Or, std::move(operandIsSet), std::move(noRows)}, pos)},
           pos);
}

}  // namespace

void notInToNotExists(Statement &statement, const Catalog *catalog) {
  if (!catalog) return;
  // The conditions of WHERE clauses, where an unknown result and a false one alike drop the row.
  std::set<const Expr *> conditions;
  forEachSelect(statement, [&](Select &query) {
    for (SelectCore &core : query.cores) {
      if (!core.where) continue;
      std::vector<ExprPtr *> terms;
      conjunctsOf(core.where, terms);
      for (ExprPtr *term : terms) conditions.insert(term->get());
    }
  });
  forEachExpr(statement, [&](ExprPtr &e, const CommonTablesInReach &inReach) {
    const auto *in = std::get_if<In>(&e->node);
    if (in && in->negated && in->query && conditions.count(e.get())) rewriteNotIn(e, Resolver(catalog, inReach));
  });
}

void existsToIn(Statement &statement, const Catalog *catalog) {
  if (!catalog) return;
  forEachExpr(statement, [catalog](ExprPtr &e, const CommonTablesInReach &inReach) {
    if (std::holds_alternative<Exists>(e->node)) rewriteExists(e, Resolver(catalog, inReach));
  });
}

}  // namespace db::translate
