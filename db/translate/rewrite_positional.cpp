// Forms that read a query's result columns by position, which SQLite can read
// only by name: a derived table's column list, and a comparison with ALL, ANY
// or SOME, whose subquery gives one column whatever it is called.

#include "db/translate/clone.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

const char *const kQuantified = "t_quantified";
const char *const kQuantifiedValue = "t_value";

std::optional<std::string> nameOf(const SelectItem &item) {
  if (item.alias) return lower(item.alias->text);
  if (const auto *c = std::get_if<Column>(&item.expr->node)) return lower(c->parts.back().text);
  return std::nullopt;
}

// The first member of a compound names its columns. An ORDER BY key that named
// a column by its old name follows it to the new one.
void nameResultColumns(Select &query, const std::vector<Name> &names, const std::string &owner, Pos pos) {
  std::vector<SelectItem> &items = query.cores.front().items;
  for (const SelectItem &item : items) {
    if (std::holds_alternative<Star>(item.expr->node)) {
      fail("SELECT * under " + owner + " is not supported; name the columns it gives", item.expr->pos);
    }
  }
  if (items.size() > names.size()) fail("'" + owner + "' has more columns than were specified in the column list.", pos);
  if (items.size() < names.size()) fail("'" + owner + "' has fewer columns than were specified in the column list.", pos);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::optional<std::string> old = nameOf(items[i]);
    for (OrderItem &key : query.orderBy) {
      auto *c = std::get_if<Column>(&key.expr->node);
      if (old && c && c->parts.size() == 1 && lower(c->parts.front().text) == *old) c->parts.front() = names[i];
    }
    items[i].alias = names[i];
  }
}

bool isComparison(BinOp op) {
  return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le || op == BinOp::Gt ||
         op == BinOp::Ge;
}

ExprPtr number(const char *text, Pos pos) { return make(Literal{Literal::Kind::Number, text}, pos); }

// EXISTS (SELECT 1 FROM (query) AS t_quantified WHERE condition)
ExprPtr existsRow(const SelectPtr &query, ExprPtr condition, Pos pos) {
  SelectCore core;
  core.pos = pos;
  core.items.push_back({number("1", pos), std::nullopt});
  core.from.push_back(std::make_unique<TableRef>(TableRef{DerivedTable{clone(query), Name{kQuantified, true}, {}}, pos}));
  core.where = std::move(condition);
  auto test = std::make_unique<Select>();
  test->pos = pos;
  test->cores.push_back(std::move(core));
  return make(Exists{std::move(test)}, pos);
}

// operand op t_quantified.t_value
ExprPtr comparedWithRow(BinOp op, const ExprPtr &operand, Pos pos) {
  ExprPtr value = make(Column{{Name{kQuantified, true}, Name{kQuantifiedValue, true}}}, pos);
  return make(Binary{op, clone(operand), std::move(value)}, pos);
}

// x op ANY (query) is true when x compares true with a row, else unknown when
// it compares unknown with one (a NULL on either side), else false (no rows
// too); x op ALL (query) is false when x compares false with a row, else
// unknown when it compares unknown with one, else true.
void quantify(ExprPtr &e) {
  auto *b = std::get_if<Binary>(&e->node);
  if (!b || !isComparison(b->op)) return;
  auto *q = std::get_if<Call>(&b->right->node);
  if (!q || (q->name != "all" && q->name != "any") || q->args.size() != 1) return;
  auto *sub = std::get_if<Subquery>(&q->args.front()->node);
  if (!sub) return;
  const bool all = q->name == "all";
  const Pos pos = e->pos;
  SelectPtr query = std::move(sub->query);
  if (query->cores.front().items.size() != 1) {
    fail("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", pos);
  }
  // = ANY is IN and <> ALL is NOT IN, NULLs included.
  if ((!all && b->op == BinOp::Eq) || (all && b->op == BinOp::Ne)) {
    e = make(In{std::move(b->left), {}, std::move(query), all}, pos);
    return;
  }
  nameResultColumns(*query, {Name{kQuantifiedValue, true}}, all ? "ALL" : "ANY", pos);
  ExprPtr decides = comparedWithRow(b->op, b->left, pos);
  if (all) decides = make(Unary{Unary::Op::Not, std::move(decides)}, pos);
  Case test;
  test.whens.emplace_back(existsRow(query, std::move(decides), pos), number(all ? "0" : "1", pos));
  test.whens.emplace_back(existsRow(query, make(IsNull{comparedWithRow(b->op, b->left, pos), false}, pos), pos),
                          make(Literal{Literal::Kind::Null, "NULL"}, pos));
  test.otherwise = number(all ? "1" : "0", pos);
  e = make(std::move(test), pos);
}

}  // namespace

void derivedColumnLists(Statement &statement) {
  forEachTable(statement, [](TableRefPtr &t) {
    auto *d = std::get_if<DerivedTable>(&t->node);
    if (!d || d->columns.empty()) return;
    nameResultColumns(*d->query, d->columns, d->alias->text, t->pos);
    d->columns.clear();
  });
}

void quantifiedComparisons(Statement &statement) { forEachExpr(statement, quantify); }

}  // namespace db::translate
