// The nodes the typing rewrites test for and build.

#include "db/translate/typer.h"

namespace db::translate::typing {

using namespace ast;

bool isComparison(BinOp op) {
  // Covers the six ordering and equality operators, which get the comparison conversions in
  // rewrite.
  return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le || op == BinOp::Gt ||
         op == BinOp::Ge;
}

// Mod is not included here. Callers test it on its own, since money and float rewrites treat it
// differently.
bool isArithmetic(BinOp op) { return op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || op == BinOp::Div; }

ExprPtr textLiteral(std::string value, Pos pos) { return make(Literal{Literal::Kind::String, std::move(value)}, pos); }

ExprPtr callOf(std::string name, std::vector<ExprPtr> args, Pos pos) {
  return make(Call{std::move(name), std::move(args)}, pos);
}

// Wraps e as name('type', e).
void wrapInConversion(ExprPtr &e, const char *function, const std::string &type) {
  // The type goes first as a text literal and the value second, so x becomes convert('money', x).
  // The new call keeps the value's position.
  Pos pos = e->pos;
  std::vector<ExprPtr> args;
  args.push_back(textLiteral(type, pos));
  args.push_back(std::move(e));
  e = callOf(function, std::move(args), pos);
}

void wrapInCollation(ExprPtr &e, const char *collation) {
  Pos pos = e->pos;
  // The Collate node takes ownership of the old expression and keeps its position.
  e = make(Collate{std::move(e), collation}, pos);
}

bool isNullLiteral(const ExprPtr &e) {
  const auto *l = std::get_if<Literal>(&e->node);
  return l && l->kind == Literal::Kind::Null;
}

// Only an unwrapped column counts: a column already under a collation or a conversion is not bare.
bool isBareColumn(const ExprPtr &e) { return std::holds_alternative<Column>(e->node); }
bool isCollated(const ExprPtr &e) { return std::holds_alternative<Collate>(e->node); }

}  // namespace db::translate::typing
