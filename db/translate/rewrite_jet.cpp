// Access's truth values as numbers.

#include "db/translate/rewrite.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

bool isTruthValue(const Expr &e) {
  if (const auto *b = std::get_if<Binary>(&e.node)) {
    switch (b->op) {
      case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge:
      case BinOp::And: case BinOp::Or: return true;
      default: return false;
    }
  }
  if (const auto *u = std::get_if<Unary>(&e.node)) return u->op == Unary::Op::Not;
  return std::holds_alternative<In>(e.node) || std::holds_alternative<Between>(e.node) ||
         std::holds_alternative<Like>(e.node) || std::holds_alternative<IsNull>(e.node) ||
         std::holds_alternative<Exists>(e.node);
}

// Access's True is -1 where SQLite's is 1; a condition kept as a condition
// (WHERE, ON, IIf's test) is left as it is, so that it can still use an index.
void asAccessNumber(ExprPtr &e) {
  if (!e || !isTruthValue(*e)) return;
  const Pos pos = e->pos;
  e = make(Unary{Unary::Op::Neg, std::move(e)}, pos);
}

// The operators whose operands are values, not conditions: "(a > b) = True"
// compares a number with -1.
bool takesValues(BinOp op) { return op != BinOp::And && op != BinOp::Or; }

}  // namespace

void accessTruthValues(Statement &statement, const DialectInfo &dialect) {
  if (dialect.id != Dialect::Jet) return;
  forEachSelect(statement, [](Select &s) {
    for (SelectCore &core : s.cores) {
      for (SelectItem &item : core.items) asAccessNumber(item.expr);
    }
  });
  forEachExpr(statement, [](ExprPtr &e) {
    if (auto *b = std::get_if<Binary>(&e->node); b && takesValues(b->op)) {
      asAccessNumber(b->left);
      asAccessNumber(b->right);
    } else if (auto *c = std::get_if<Call>(&e->node)) {
      for (size_t i = c->name == "iif" ? 1 : 0; i < c->args.size(); ++i) asAccessNumber(c->args[i]);
    } else if (auto *k = std::get_if<Case>(&e->node)) {
      for (auto &when : k->whens) asAccessNumber(when.second);
      asAccessNumber(k->otherwise);
    }
  });
  if (auto *update = std::get_if<Update>(&statement.node)) {
    for (Assignment &a : update->sets) asAccessNumber(a.value);
  } else if (auto *insert = std::get_if<Insert>(&statement.node)) {
    for (auto &row : insert->rows) {
      for (ExprPtr &value : row) asAccessNumber(value);
    }
  }
}

}  // namespace db::translate
