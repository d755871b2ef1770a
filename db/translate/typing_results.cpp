// SQL Server's result types: arithmetic by its operands' types and the
// implicit conversions to a result's type.

#include "db/translate/tokenizer.h"
#include "db/translate/typer.h"

namespace db::translate::typing {

using namespace ast;
using Kind = SqlType::Kind;

// + - * / % by their operands' types: float is binary, datetime + datetime
// adds the second's days and time, money rounds to money after each step.
void Typer::arithmeticByType(ExprPtr &e, Binary &b, const Scope *scope) {
  const SqlType left = typeOf(b.left, scope), right = typeOf(b.right, scope);
  const SqlType result = typeOf(*e, scope);
  if (b.op == BinOp::Mod && (left.kind == Kind::Float || right.kind == Kind::Float)) {
    fail("The % operator takes no float or real operand", e->pos);
  }
  if (b.op == BinOp::Add && result.kind == Kind::DateTime && !left.numeric() && !right.numeric()) {
    return replaceByCall(e, b, "t_datetime_add");
  }
  if (result.kind == Kind::Float && b.op != BinOp::Mod) {
    const char *name = b.op == BinOp::Add   ? "t_float_add"
                       : b.op == BinOp::Sub ? "t_float_sub"
                       : b.op == BinOp::Mul ? "t_float_mul"
                                            : "t_float_div";
    return replaceByCall(e, b, name);
  }
  if (result.kind == Kind::Money && b.op != BinOp::Mod) wrapInConversion(e, "convert", "money");
}

void Typer::replaceByCall(ExprPtr &e, Binary &b, const char *name) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(b.left));
  args.push_back(std::move(b.right));
  e = callOf(name, std::move(args), e->pos);
}

// The type text convert() takes for a value of type t: its declared name,
// or one that holds any value of its kind; empty for a text of no known
// length, which converts nothing.
std::string Typer::conversionName(const SqlType &t) {
  if (!t.name.empty()) return t.name;
  switch (t.kind) {
    case Kind::Integer: return "int";
    case Kind::Bit: return "bit";
    case Kind::Money: return "money";
    case Kind::Float: return "float";
    case Kind::DateTime: return "datetime";
    case Kind::Decimal: return t.scale >= 0 ? "decimal(38," + std::to_string(t.scale) + ")" : std::string();
    default: return {};
  }
}

// e converted to `target` as SQL Server converts implicitly.
void Typer::convertTo(ExprPtr &e, const SqlType &target, const Scope *scope) {
  const std::string name = conversionName(target);
  // a decimal of a scale not known here: to its value, the type left open
  if (name.empty() && target.kind == Kind::Decimal) return wrapInConversion(e, "t_number", "float");
  if (name.empty()) return;
  const SqlType source = typeOf(e, scope);
  wrapInConversion(e, "convert", name);
  if (target.kind == Kind::Text) numberToText(std::get<Call>(e->node), source);
}

void Typer::convertTextResults(const SqlType &type, const std::vector<ExprPtr *> &results, const Scope *scope) {
  if (!type.numeric() && type.kind != Kind::DateTime) return;
  for (ExprPtr *result : results) {
    if (*result && typeOf(*result, scope).kind == Kind::Text) convertTo(*result, type, scope);
  }
}

// A number converted to a text type too short for it is never cut: SQL
// Server shows a whole number as "*" (or fails, for a Unicode text) and
// fails for any other number, so the runtime is told the number's type.
void Typer::numberToText(Call &convert, const SqlType &source) {
  if (!source.numeric()) return;
  const char *from = source.kind == Kind::Integer || source.kind == Kind::Bit ? "whole"
                     : source.kind == Kind::Float                            ? "float"
                                                                             : "exact";
  convert.name = "t_number_text";
  convert.args.insert(convert.args.begin() + 1, textLiteral(from, convert.args[0]->pos));
}

}  // namespace db::translate::typing
