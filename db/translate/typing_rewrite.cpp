// The walk over expressions that writes out SQL Server's conversions, and the
// rewrites of function calls.

#include <concepts>
#include <cstdlib>

#include "db/translate/overloaded.h"
#include "db/translate/typer.h"

namespace db::translate::typing {

using namespace ast;
using Kind = SqlType::Kind;

void Typer::expr(ExprPtr &e, const Scope *scope) {
  if (!e) return;
  std::visit(Overloaded{
                 [&](Unary &n) { expr(n.operand, scope); },
                 [&](Binary &n) {
                   expr(n.left, scope);
                   expr(n.right, scope);
                 },
                 [&](Call &n) {
                   for (ExprPtr &a : n.args) expr(a, scope);
                   if (n.over) {
                     for (ExprPtr &key : n.over->partitionBy) {
                       expr(key, scope);
                       collateDateTimeKey(key, scope);
                     }
                     for (OrderItem &o : n.over->orderBy) {
                       expr(o.expr, scope);
                       collateDateTimeKey(o.expr, scope);
                     }
                   }
                 },
                 [&](Case &n) {
                   expr(n.operand, scope);
                   for (auto &[when, then] : n.whens) {
                     expr(when, scope);
                     expr(then, scope);
                   }
                   expr(n.otherwise, scope);
                 },
                 [&](In &n) {
                   expr(n.operand, scope);
                   for (ExprPtr &a : n.list) expr(a, scope);
                   if (n.query) select(*n.query, scope, false);
                 },
                 [&](Exists &n) { select(*n.query, scope, false); },
                 [&](Subquery &n) { select(*n.query, scope, false); },
                 [&](Between &n) {
                   expr(n.operand, scope);
                   expr(n.low, scope);
                   expr(n.high, scope);
                 },
                 [&](Like &n) {
                   expr(n.operand, scope);
                   expr(n.pattern, scope);
                   expr(n.escape, scope);
                 },
                 [&](IsNull &n) { expr(n.operand, scope); },
                 [&](Collate &n) { expr(n.operand, scope); },
                 [](std::copyable auto &) {},  // leaves: literals, names, parameters
             },
             e->node);
  rewrite(e, scope);
}

void Typer::rewrite(ExprPtr &e, const Scope *scope) {
  if (auto *b = std::get_if<Binary>(&e->node)) {
    if (isComparison(b->op)) return comparePair(b->left, b->right, scope);
    if (tsql_ && (isArithmetic(b->op) || b->op == BinOp::Mod)) arithmeticByType(e, *b, scope);
  } else if (auto *bt = std::get_if<Between>(&e->node)) {
    convertTextToNumber(bt->operand, bt->low, scope);
    convertTextToNumber(bt->operand, bt->high, scope);
    convertNumberToDateTime(bt->operand, bt->low, scope);
    convertNumberToDateTime(bt->operand, bt->high, scope);
    collateDateTimes(bt->operand, bt->low, scope);
    collateDateTimes(bt->operand, bt->high, scope);
  } else if (auto *in = std::get_if<In>(&e->node)) {
    for (ExprPtr &item : in->list) convertTextToNumber(in->operand, item, scope);
    if (in->query) convertTextToNumber(in->operand, *in->query, scope);
    collateDateTimes(*in, scope);
  } else if (auto *kase = std::get_if<Case>(&e->node)) {
    // CASE x WHEN y compares x = y for each branch
    if (kase->operand) {
      for (auto &when : kase->whens) comparePair(kase->operand, when.first, scope);
    }
    std::vector<ExprPtr *> results;
    for (auto &when : kase->whens) results.push_back(&when.second);
    results.push_back(&kase->otherwise);
    widenWholeResults(typeOf(*e, scope), results, scope);
  } else if (auto *like = std::get_if<Like>(&e->node)) {
    // SQL Server matches Unicode texts without dropping the value's trailing
    // blanks, and any Unicode argument makes the match a Unicode one.
    like->unicode = tsql_ && (typeOf(like->operand, scope).national || typeOf(like->pattern, scope).national ||
                              typeOf(like->escape, scope).national);
  } else if (auto *c = std::get_if<Call>(&e->node)) {
    rewriteCall(e, *c, scope);
  }
}

// The results of CASE, COALESCE and IIF all take the type of the highest
// among them: a text one is converted to it ('007' gives 7), and a whole
// number given where the type is a decimal or float is one ("then 1 else
// 2.5" is 1.0), so that arithmetic on it divides as a decimal and the value
// reads as one.
void Typer::widenWholeResults(const SqlType &type, const std::vector<ExprPtr *> &results, const Scope *scope) {
  if (!tsql_) return;
  convertTextResults(type, results, scope);
  if (type.kind != Kind::Decimal && type.kind != Kind::Float) return;
  for (ExprPtr *result : results) {
    if (!*result) continue;
    Kind kind = typeOf(*result, scope).kind;
    if (kind != Kind::Integer && kind != Kind::Bit) continue;
    if (type.kind == Kind::Float) {
      wrapInConversion(*result, "convert", "float");
    } else if (!type.name.empty()) {
      wrapInConversion(*result, "convert", type.name);
    } else {
      Pos pos = (*result)->pos;
      std::vector<ExprPtr> args;
      args.push_back(std::move(*result));
      *result = callOf("t_decimal", std::move(args), pos);
    }
  }
}

void Typer::rewriteCall(ExprPtr &e, Call &c, const Scope *scope) {
  if (c.distinct && c.args.size() == 1) collateItem(c.args[0], typeOf(c.args[0], scope));
  if (!tsql_) return;
  if (c.name == "iif" && c.args.size() == 3) {
    return widenWholeResults(typeOf(*e, scope), {&c.args[1], &c.args[2]}, scope);
  }
  if (c.name == "coalesce") {
    std::vector<ExprPtr *> results;
    for (ExprPtr &a : c.args) results.push_back(&a);
    return widenWholeResults(typeOf(*e, scope), results, scope);
  }
  if (c.name == "datalength" && c.args.size() == 1) {
    c.name = "t_datalength";
    c.args.push_back(textLiteral(storageOf(typeOf(c.args[0], scope)), e->pos));
    return;
  }
  if (c.name == "ifnull" && c.args.size() == 2 && !isNullLiteral(c.args[1])) {
    return convertTo(c.args[1], typeOf(c.args[0], scope), scope);
  }
  if (c.name == "power" && c.args.size() == 2) {
    const SqlType base = typeOf(c.args[0], scope);
    if (base.kind == Kind::Decimal && base.scale >= 0) {
      wrapInConversion(e, "convert", "decimal(38," + std::to_string(base.scale) + ")");
    }
    return;
  }
  // the number's own type, before a decimal is written out as its text
  const SqlType converted = c.name == "convert" && c.args.size() >= 2 ? typeOf(c.args[1], scope) : SqlType{};
  showDecimalsAsText(c, scope);
  if (c.name == "convert" && c.args.size() >= 2) {
    SqlType target = typeOf(*e, scope);
    SqlType source = typeOf(c.args[1], scope);
    // SQL Server applies a style to a date-time or number; a text stays as it is
    if (target.kind == Kind::Text && source.kind == Kind::Text && c.args.size() == 3) c.args.pop_back();
    if (source.kind == Kind::Money && target.kind == Kind::Text && c.args.size() == 2) {
      c.args.push_back(make(Literal{Literal::Kind::Number, "0"}, e->pos));
    } else if (source.kind == Kind::Money && (target.kind == Kind::Integer || target.kind == Kind::Bit)) {
      roundToWhole(c.args[1]);
    }
    if (target.kind == Kind::Text) numberToText(c, converted);
    return;
  }
  if (c.name == "t_avg" && typeOf(*e, scope).kind == Kind::Money) wrapInConversion(e, "convert", "money");
}

// Money converted to a whole number is rounded (other numbers are cut).
void Typer::roundToWhole(ExprPtr &value) {
  Pos pos = value->pos;
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  args.push_back(make(Literal{Literal::Kind::Number, "0"}, pos));
  value = callOf("round", std::move(args), pos);
}

// SQL Server converts a decimal to text with every decimal of its scale
// ("1.50"), where the engine's value is a number that has no scale: the
// text arguments of convert and of the text functions are written out.
void Typer::showDecimalsAsText(Call &c, const Scope *scope) {
  static const std::vector<size_t> convertedValue = {1};
  const std::vector<size_t> *positions = nullptr;
  if (c.name == "convert") {
    if (c.args.size() >= 2 && callType(c, scope).kind == Kind::Text) positions = &convertedValue;
  } else if (const WrittenFunction *function = writtenFunction(c.name)) {
    positions = &function->textArguments;
  }
  if (!positions) return;
  for (size_t i : *positions) {
    if (i >= c.args.size()) continue;
    const SqlType type = typeOf(c.args[i], scope);
    if (type.kind != Kind::Decimal || type.scale < 0) continue;
    Pos pos = c.args[i]->pos;
    std::vector<ExprPtr> args;
    args.push_back(std::move(c.args[i]));
    args.push_back(make(Literal{Literal::Kind::Number, std::to_string(type.scale)}, pos));
    c.args[i] = callOf("t_decimal_text", std::move(args), pos);
  }
}

// How datalength counts a value of the type (see t_datalength).
std::string Typer::storageOf(const SqlType &t) {
  if (t.kind == Kind::Text) return t.national ? "nvarchar" : "varchar";
  if (t.kind == Kind::Bit) return "1";
  if (t.kind == Kind::DateTime) return t.name == "smalldatetime" ? "4" : "8";
  if (t.kind == Kind::Integer) {
    return t.name == "bigint" ? "8" : t.name == "smallint" ? "2" : t.name == "tinyint" ? "1" : "4";
  }
  if (t.kind == Kind::Money) return t.name == "smallmoney" ? "4" : "8";
  if (t.kind == Kind::Float && !t.name.empty()) return t.name == "real" ? "4" : "8";
  if (t.kind == Kind::Decimal && t.name.find('(') != std::string::npos) {
    const int precision = std::atoi(t.name.c_str() + t.name.find('(') + 1);
    return precision <= 9 ? "5" : precision <= 19 ? "9" : precision <= 28 ? "13" : "17";
  }
  return "value";
}

}  // namespace db::translate::typing
