#include <algorithm>

#include "db/translate/rewrite.h"
#include "db/embedded/collation_names.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/walk.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;

namespace {

constexpr const char *kCollation = embedded::collationName(embedded::Collation::Text);
constexpr const char *kExactCollation = embedded::collationName(embedded::Collation::Bytes);
constexpr const char *kWholeText = "2147483647";  // Jet mid() without a length

ExprPtr text(std::string value, Pos pos) {
  return make(Literal{Literal::Kind::String, std::move(value)}, pos);
}

ExprPtr number(std::string value, Pos pos) {
  return make(Literal{Literal::Kind::Number, std::move(value)}, pos);
}

ExprPtr call(std::string name, std::vector<ExprPtr> args, Pos pos) {
  Call c{std::move(name), std::move(args)};
  return make(std::move(c), pos);
}

// The date part argument of datediff/dateadd/datepart: a T-SQL keyword
// (day, dd, ...) or a Jet interval text ('d', 'yyyy', ...).
ExprPtr datePart(const ExprPtr &arg, const std::string &function) {
  std::string word;
  if (const auto *col = std::get_if<Column>(&arg->node); col && col->parts.size() == 1) {
    word = col->parts.front().text;
  } else if (const auto *lit = std::get_if<Literal>(&arg->node);
             lit && lit->kind == Literal::Kind::String) {
    word = lit->text;
  } else {
    fail("expected a date part as the first argument of " + function, arg->pos);
  }
  std::optional<std::string> part = canonicalDatePart(word);
  if (!part) fail("unknown date part '" + word + "' in " + function, arg->pos);
  return text(*part, arg->pos);
}

// convert's and cast's type as the runtime expects it: lower case, no blanks.
ExprPtr typeText(const ExprPtr &arg, const DialectInfo &dialect) {
  const auto *type = std::get_if<TypeName>(&arg->node);
  if (!type) fail("expected a type name", arg->pos);
  std::string name = lower(type->name);
  if (!dialect.type(name) || dialect.type(name)->cls == TypeClass::Counter) {
    fail("unsupported type '" + type->name + "' in conversion", arg->pos);
  }
  if (!type->args.empty()) {
    name += "(";
    for (size_t i = 0; i < type->args.size(); ++i) name += (i ? "," : "") + type->args[i];
    name += ")";
  }
  return text(name, arg->pos);
}

// datename(part, d) is the number datepart gives, as text, except for the
// names of months and weekdays, which come in the server's language: the
// engine has no such setting, so it refuses them rather than guess.
void nameOfDatePart(ExprPtr &e, Call &c) {
  const std::string &part = std::get<Literal>(c.args[0]->node).text;
  if (part == "month" || part == "weekday") {
    fail("datename(" + part + ", ..) gives a name in the server's language, which the embedded engine does not know;"
         " use datepart",
         e->pos);
  }
  const Pos pos = e->pos;
  std::vector<ExprPtr> args;
  args.push_back(text("varchar(30)", pos));
  args.push_back(call("datepart", std::move(c.args), pos));
  e = call("convert", std::move(args), pos);
}

// Ranking functions exist only over an ordered window; OVER applies to them
// and to the aggregates alone.
void checkWindow(const Call &c, bool aggregate, bool ranking, const Pos &pos) {
  if (ranking && (!c.over || c.over->orderBy.empty())) {
    fail("the function '" + c.name + "' must have an OVER clause with ORDER BY", pos);
  }
  if (!c.over) return;
  if (!ranking && !aggregate) fail("OVER on the function '" + c.name + "' is not supported", pos);
  if (c.distinct) fail("DISTINCT is not allowed with the OVER clause ('" + c.name + "')", pos);
}

bool isIntervalText(const Expr &arg, std::string_view interval) {
  const auto *l = std::get_if<Literal>(&arg.node);
  return l && l->kind == Literal::Kind::String && lower(l->text) == interval;
}

// Access's DateDiff("w", a, b) counts whole weeks from a's weekday, where its
// "w" elsewhere is the weekday: the days between, 7 to a week, cut toward 0.
void wholeWeeksBetween(ExprPtr &e, Call &c) {
  const Pos pos = e->pos;
  c.args[0] = text("day", pos);
  std::vector<ExprPtr> args;
  args.push_back(std::move(e));
  args.push_back(number("7", pos));
  e = call("t_jet_intdiv", std::move(args), pos);
}

// The rule of a call whose name is known, with a count of arguments the rule
// takes, '*' only in count and DISTINCT only in an aggregate.
const FunctionRule &checkedRule(const Call &c, const DialectInfo &dialect, const Pos &pos) {
  const FunctionRule *rule = dialect.function(c.name);
  if (!rule) fail("unknown function '" + c.name + "'", pos);
  const int n = static_cast<int>(c.args.size()) + (c.star ? 1 : 0);
  if (n < rule->minArgs || (rule->maxArgs >= 0 && n > rule->maxArgs)) {
    fail("wrong number of arguments to '" + c.name + "'", pos);
  }
  if (c.star && c.name != "count") fail("'*' is no argument of '" + c.name + "'", pos);
  const WrittenFunction *written = writtenFunction(rule->target);
  const bool aggregate = written && written->aggregate;
  if (c.distinct && !aggregate) fail("DISTINCT in '" + c.name + "'", pos);
  checkWindow(c, aggregate, written && written->ranking, pos);
  return *rule;
}

// Jet CInt/CLng(x): convert('type', t_round_even(x)).
void roundThenConvert(Call &c, const FunctionRule &rule, const Pos &pos) {
  std::vector<ExprPtr> roundArgs;
  roundArgs.push_back(std::move(c.args[0]));
  c.args.clear();
  c.args.push_back(text(rule.extra, pos));
  c.args.push_back(call("t_round_even", std::move(roundArgs), pos));
}

// Jet instr([start,] s, find): charindex(find, s [, start]).
void searchedTextFirst(std::vector<ExprPtr> &args) {
  if (args.size() == 2) {
    std::swap(args[0], args[1]);
    return;
  }
  ExprPtr start = std::move(args[0]);
  args[0] = std::move(args[2]);
  args[2] = std::move(start);
}

// Jet Switch(c1, v1, c2, v2 ..): a CASE, null when no condition holds, as
// Access gives it.
void switchToCase(ExprPtr &e, std::vector<ExprPtr> &args, const Pos &pos) {
  if (args.size() % 2 != 0) fail("Switch takes pairs of a condition and a value", pos);
  Case kase;
  for (size_t i = 0; i < args.size(); i += 2) kase.whens.emplace_back(std::move(args[i]), std::move(args[i + 1]));
  e = make(std::move(kase), pos);
}

void mapCall(ExprPtr &e, Call &c, const DialectInfo &dialect) {
  const Pos pos = e->pos;
  const FunctionRule &rule = checkedRule(c, dialect, pos);
  auto &args = c.args;
  switch (rule.kind) {
    case FunctionKind::Rename: break;
    case FunctionKind::DatePartArg:
      if (dialect.id == Dialect::Jet && c.name == "datediff" && isIntervalText(*args[0], "w")) {
        return wholeWeeksBetween(e, c);
      }
      args[0] = datePart(args[0], c.name);
      break;
    case FunctionKind::FixedPart:
    case FunctionKind::ConvertTo: args.insert(args.begin(), text(rule.extra, pos)); break;
    case FunctionKind::TypeFirst: args[0] = typeText(args[0], dialect); break;
    case FunctionKind::RoundConvert: roundThenConvert(c, rule, pos); break;
    case FunctionKind::IsNullTest: e = make(IsNull{std::move(args[0]), false}, pos); return;
    case FunctionKind::InStr: searchedTextFirst(args); break;
    case FunctionKind::Mid:
      if (args.size() == 2) args.push_back(number(kWholeText, pos));
      break;
    case FunctionKind::Nz:
      if (args.size() == 1) args.push_back(text("", pos));
      break;
    case FunctionKind::Switch: switchToCase(e, args, pos); return;
  }
  c.name = rule.target;
  if (rule.kind == FunctionKind::DatePartArg && c.name == "datename") nameOfDatePart(e, c);
}

bool isColumn(const ExprPtr &e) { return std::holds_alternative<Column>(e->node); }
bool isCollated(const ExprPtr &e) { return std::holds_alternative<Collate>(e->node); }

void collate(ExprPtr &e) {
  Pos pos = e->pos;
  e = make(Collate{std::move(e), kCollation}, pos);
}

bool isComparison(BinOp op) {
  return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le ||
         op == BinOp::Gt || op == BinOp::Ge;
}

// A number or NULL never meets a collation: SQLite consults one only when both
// sides are texts, and an operand that is no column has no affinity that could
// turn the number into a text.
bool isNumberOrNull(const ExprPtr &e) {
  if (const auto *l = std::get_if<Literal>(&e->node)) return l->kind == Literal::Kind::Number || l->kind == Literal::Kind::Null;
  const auto *u = std::get_if<Unary>(&e->node);
  return u && u->op == Unary::Op::Neg && isNumberOrNull(u->operand);
}

// A comparison of two operands gets the collation when neither is a column and
// neither already names a collation.
void collatePair(const ExprPtr &left, ExprPtr &right) {
  if (isColumn(left) || isColumn(right) || isCollated(left) || isCollated(right)) return;
  if (isNumberOrNull(left) || isNumberOrNull(right)) return;
  collate(right);
}

void collateKey(ExprPtr &e) {
  if (std::holds_alternative<Column>(e->node) || std::holds_alternative<Literal>(e->node) ||
      std::holds_alternative<Parameter>(e->node) || isCollated(e)) {
    return;
  }
  collate(e);
}

}  // namespace

void mapFunctions(Statement &statement, const DialectInfo &dialect) {
  forEachExpr(statement, [&](ExprPtr &e) {
    if (auto *c = std::get_if<Call>(&e->node)) {
      mapCall(e, *c, dialect);
    } else if (auto *col = std::get_if<Collate>(&e->node)) {
      // A collation the translator gave is the engine's already.
      if (col->collation != kCollation && col->collation != kExactCollation) {
        col->collation = engineCollation(col->collation);
      }
    }
  });
}

namespace {

bool isWrittenWholeNumber(const Expr &e) {
  if (const auto *u = std::get_if<Unary>(&e.node); u && u->op == Unary::Op::Neg) return isWrittenWholeNumber(*u->operand);
  const auto *l = std::get_if<Literal>(&e.node);
  return l && l->kind == Literal::Kind::Number && numberForm(l->text) == NumberForm::Integer;
}

}  // namespace

void arithmeticToCalls(Statement &statement, const DialectInfo &dialect) {
  const bool jet = dialect.id == Dialect::Jet;
  forEachExpr(statement, [jet](ExprPtr &e) {
    if (auto *u = std::get_if<Unary>(&e->node); u && u->op == Unary::Op::Plus) {
      ExprPtr operand = std::move(u->operand);
      e = std::move(operand);
      return;
    }
    auto *b = std::get_if<Binary>(&e->node);
    if (!b) return;
    const char *name = nullptr;
    switch (b->op) {
      case BinOp::Add: name = "t_add"; break;
      case BinOp::Sub: name = jet ? "t_jet_sub" : "t_sub"; break;
      case BinOp::Mul: name = "t_mul"; break;
      // Access divides in floating point, and its \ and Mod work on whole
      // numbers, where SQL Server keeps the operands' types.
      case BinOp::Div: name = jet ? "t_jet_div" : "t_div"; break;
      case BinOp::IntDiv: name = "t_jet_intdiv"; break;
      // SQLite's % cuts both operands to whole numbers; SQL Server keeps the
      // decimals (10.5 % 4 is 2.5).
      case BinOp::Mod: name = jet ? "t_jet_mod" : "t_mod"; break;
      case BinOp::Concat: name = "t_concat"; break;
      default: return;
    }
    // SQL Server gives a whole number written as a divisor only the digits it
    // has, which sets the scale of a decimal quotient (1.0/3 is 0.333333).
    const bool writtenDivisor = !jet && b->op == BinOp::Div && isWrittenWholeNumber(*b->right);
    std::vector<ExprPtr> args;
    args.push_back(std::move(b->left));
    args.push_back(std::move(b->right));
    if (writtenDivisor) args.push_back(make(Literal{Literal::Kind::Number, "1"}, e->pos));
    e = call(name, std::move(args), e->pos);
  });
}

void collateComparisons(Statement &statement) {
  forEachExpr(statement, [](ExprPtr &e) {
    if (auto *b = std::get_if<Binary>(&e->node); b && isComparison(b->op)) {
      collatePair(b->left, b->right);
    } else if (auto *bt = std::get_if<Between>(&e->node)) {
      collatePair(bt->operand, bt->low);
      collatePair(bt->operand, bt->high);
    } else if (auto *in = std::get_if<In>(&e->node)) {
      // x IN (..) compares under x's collation
      if (!isColumn(in->operand) && !isCollated(in->operand) && !isNumberOrNull(in->operand)) {
        collate(in->operand);
      }
    } else if (auto *c = std::get_if<Case>(&e->node); c && c->operand) {
      for (auto &when : c->whens) collatePair(c->operand, when.first);
    }
  });
}

void collateComputedKeys(Statement &statement) {
  forEachSelect(statement, [](Select &s) {
    for (SelectCore &core : s.cores) {
      for (ExprPtr &key : core.groupBy) collateKey(key);
    }
    for (OrderItem &item : s.orderBy) collateKey(item.expr);
  });
  forEachExpr(statement, [](ExprPtr &e) {
    auto *c = std::get_if<Call>(&e->node);
    if (!c || !c->over) return;
    for (ExprPtr &key : c->over->partitionBy) collateKey(key);
    for (OrderItem &item : c->over->orderBy) collateKey(item.expr);
  });
}

}  // namespace db::translate
