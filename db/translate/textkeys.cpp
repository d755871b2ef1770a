#include "db/translate/textkeys.h"

#include <utility>
#include <vector>

#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

constexpr const char *kTextCollation = "TSQL";

// A function's result has no affinity, so SQLite compares it as it is: a
// number never meets the collation, and a key compares as its text would.
bool isCall(const ExprPtr &e) { return std::holds_alternative<Call>(e->node); }

bool isComputed(const ExprPtr &e) {
  if (const auto *c = std::get_if<Collate>(&e->node)) return isCall(c->operand);
  return isCall(e);
}

ExprPtr keyOf(ExprPtr value) {
  const Pos pos = value->pos;
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  return make(Call{"t_tsql_key", std::move(args)}, pos);
}

void keyMembership(In &in) {
  auto *collate = std::get_if<Collate>(&in.operand->node);
  if (!collate || collate->collation != kTextCollation || !isCall(collate->operand)) return;
  Select &query = *in.query;
  // An order with a limit picks rows by the item, which the key would change.
  if (!query.orderBy.empty() || query.limit) return;
  for (const SelectCore &core : query.cores) {
    if (core.top || core.items.size() != 1 || !isComputed(core.items.front().expr)) return;
  }
  for (SelectCore &core : query.cores) core.items.front().expr = keyOf(std::move(core.items.front().expr));
  in.operand = keyOf(std::move(collate->operand));
}

}  // namespace

void keyTextMemberships(Statement &statement, const Catalog *catalog) {
  if (!catalog) return;
  forEachExpr(statement, [](ExprPtr &e) {
    if (auto *in = std::get_if<In>(&e->node); in && in->query) keyMembership(*in);
  });
}

}  // namespace db::translate
