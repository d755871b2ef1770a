// The types of expressions as SQL Server gives them, without rewriting them.

#include <algorithm>
#include <concepts>

#include "db/translate/overloaded.h"
#include "db/translate/typer.h"

namespace db::translate::typing {

using namespace ast;
using Kind = SqlType::Kind;

// A null pointer, such as an absent ELSE or a missing argument, types as unknown, so callers need
// not check before asking.
SqlType Typer::typeOf(const ExprPtr &e, const Scope *scope) const { return e ? typeOf(*e, scope) : SqlType{}; }

// Each node kind maps to a type without changing the node; predicates such as IN, EXISTS, BETWEEN,
// LIKE, IS NULL and NOT are typed as Integer.
SqlType Typer::typeOf(const Expr &e, const Scope *scope) const {
  return std::visit(
      Overloaded{
          [&](const Literal &l) {
            switch (l.kind) {
              case Literal::Kind::Number: {
                // A number with neither a point nor an exponent, such as 42, is a whole number.
                if (l.text.find_first_of(".eE") == std::string::npos) return kindOnly(Kind::Integer);
                // 1e3 is a float constant in T-SQL; Jet reads every number as its value
                if (tsql_ && l.text.find_first_of("eE") != std::string::npos) return kindOnly(Kind::Float);
                // The scale is the count of digits after the point: "12.50" has its point at 2 and
                // size 5, so 5 - 2 - 1 = 2, and ".5" gives 1; outside T-SQL a number with an
                // exponent, such as "1.5e3", gets -1, an unknown scale.
                const size_t point = l.text.find('.');
                const bool plain = point != std::string::npos && l.text.find_first_of("eE") == std::string::npos;
                return decimalOfScale(plain ? static_cast<int>(l.text.size() - point - 1) : -1);
              }
              case Literal::Kind::String: {
                SqlType t = kindOnly(Kind::Text);
                t.national = l.national;
                return t;
              }
              case Literal::Kind::Date: return kindOnly(Kind::DateTime);
              case Literal::Kind::Null: return SqlType{};
            }
            return SqlType{};
          },
          [&](const Column &c) { return columnType(c, scope); },
          [&](const Unary &u) { return u.op == Unary::Op::Not ? kindOnly(Kind::Integer) : typeOf(u.operand, scope); },
          [&](const Binary &b) {
            // Concatenation is text whatever its operands, and outside T-SQL a division is always
            // Float, so 7 / 2 is never typed as a whole number.
            if (b.op == BinOp::Concat) return kindOnly(Kind::Text);
            if (b.op == BinOp::Div && !tsql_) return kindOnly(Kind::Float);
            // Any other operator that is neither arithmetic nor %, such as a comparison, gives
            // Integer; only + - * / % reach combine.
            if (!isArithmetic(b.op) && b.op != BinOp::Mod) return kindOnly(Kind::Integer);
            return combine(b.op, typeOf(b.left, scope), typeOf(b.right, scope));
          },
          [&](const Call &c) { return callType(c, scope); },
          [&](const Case &c) {
            SqlType t;
            // Only the THEN and ELSE values count, never the WHEN conditions; starting from
            // unknown lets a NULL branch leave the type to the others.
            for (const auto &when : c.whens) t = higher(t, typeOf(when.second, scope));
            return higher(t, typeOf(c.otherwise, scope));
          },
          [&](const Subquery &q) {
            // A scalar subquery takes the type of its first core's first item, typed against that
            // core's tables with the outer scope behind them; the later cores of a UNION are not
            // looked at.
            const SelectCore &core = q.query->cores.front();
            if (core.items.empty()) return SqlType{};
            Scope inner = scopeOfCore(core, scope);
            return typeOf(core.items.front().expr, &inner);
          },
          [&](const Collate &c) { return typeOf(c.operand, scope); },
          [&](const In &) { return kindOnly(Kind::Integer); },
          [&](const Exists &) { return kindOnly(Kind::Integer); },
          [&](const Between &) { return kindOnly(Kind::Integer); },
          [&](const Like &) { return kindOnly(Kind::Integer); },
          [&](const IsNull &) { return kindOnly(Kind::Integer); },
          [](const std::copyable auto &) { return SqlType{}; },  // *, parameters, variables, type names
      },
      e.node);
}

// The sources of a subquery's core, for typing its items without rewriting.
Scope Typer::scopeOfCore(const SelectCore &core, const Scope *outer) const {
  // Only named tables enter the scope, also those inside joins; a derived table, PIVOT or UNPIVOT
  // adds no source here.
  Scope scope;
  scope.outer = outer;
  for (const TableRefPtr &t : core.from) collectNamed(*t, scope);
  return scope;
}

void Typer::collectNamed(const TableRef &ref, Scope &scope) const {
  if (const auto *n = std::get_if<NamedTable>(&ref.node)) {
    scope.sources.push_back(namedSource(n->name, n->alias));
  } else if (const auto *j = std::get_if<Join>(&ref.node)) {
    collectNamed(*j->left, scope);
    collectNamed(*j->right, scope);
  }
}

// The result of + - * / % from its operands' types; a decimal sum,
// difference, product or remainder of known scales has SQL Server's scale (a
// whole number's is 0).
SqlType Typer::combine(BinOp op, const SqlType &a, const SqlType &b) {
  // An unknown operand, such as NULL in NULL + 1, makes the whole result unknown.
  if (a.kind == Kind::Unknown || b.kind == Kind::Unknown) return {};
  if (a.kind == Kind::Text && b.kind == Kind::Text) return kindOnly(Kind::Text);
  // A text operand takes the other's kind, so '5' + 1.25 ranks as Decimal, and since scaleOf gives
  // text -1 the result is a Decimal of unknown scale.
  Kind ka = a.kind == Kind::Text ? b.kind : a.kind;
  Kind kb = b.kind == Kind::Text ? a.kind : b.kind;
  // On equal rank the left operand's kind wins.
  const Kind kind = rank(ka) >= rank(kb) ? ka : kb;
  if (kind != Kind::Decimal || op == BinOp::Div) return kindOnly(kind);
  auto scaleOf = [](const SqlType &t) {
    if (t.kind == Kind::Integer || t.kind == Kind::Bit) return 0;
    return t.kind == Kind::Decimal ? t.scale : -1;
  };
  const int sa = scaleOf(a), sb = scaleOf(b);
  if (sa < 0 || sb < 0) return kindOnly(kind);
  // Scales add for a product and take the larger otherwise: 1.25 * 0.5 has scale 2 + 1 = 3, and
  // 1.25 + 3 has max(2, 0) = 2.
  return decimalOfScale(op == BinOp::Mul ? sa + sb : std::max(sa, sb));
}

// Of two result types, the one SQL Server converts the other to; a NULL
// (unknown) result leaves the type to the other.
SqlType Typer::higher(const SqlType &a, const SqlType &b) {
  if (b.kind == Kind::Unknown) return a;
  if (a.kind == Kind::Unknown) return b;
  // Two decimals of different scales give the larger scale, 2 and 4 giving 4, or -1 if either is
  // unknown; equal scales fall through and keep a.
  if (a.kind == Kind::Decimal && b.kind == Kind::Decimal && a.scale != b.scale) {
    return decimalOfScale(a.scale < 0 || b.scale < 0 ? -1 : std::max(a.scale, b.scale));
  }
  // On equal rank a is kept.
  return rank(b.kind) > rank(a.kind) ? b : a;
}

SqlType Typer::callType(const Call &c, const Scope *scope) const {
  // A function with no written entry types as unknown.
  const WrittenFunction *function = writtenFunction(c.name);
  if (!function) return {};
  auto arg = [&](size_t i) { return i < c.args.size() ? typeOf(c.args[i], scope) : SqlType{}; };
  switch (function->result) {
    case ResultType::Unknown: return {};
    case ResultType::Named: {
      // The result type is read from the text of a literal first argument; any other first
      // argument, or none, gives unknown.
      const auto *l = c.args.empty() ? nullptr : std::get_if<Literal>(&c.args[0]->node);
      return l ? typeOfText(l->text) : SqlType{};
    }
    case ResultType::Integer: return kindOnly(Kind::Integer);
    case ResultType::Float: return kindOnly(Kind::Float);
    case ResultType::DateTime: return kindOnly(Kind::DateTime);
    case ResultType::Decimal: return kindOnly(Kind::Decimal);
    case ResultType::Text: return kindOnly(Kind::Text);
    case ResultType::UnicodeText: {
      SqlType t = kindOnly(Kind::Text);
      t.national = true;
      return t;
    }
    case ResultType::FirstArgument: return arg(0);
    case ResultType::WholeOfFirst: {
      SqlType t = arg(0);
      // The whole part of a decimal stays Decimal with scale 0; other kinds pass through
      // unchanged.
      if (t.kind == Kind::Decimal) t = decimalOfScale(0);
      return t;
    }
    case ResultType::Sum: {
      const SqlType t = arg(0);
      // A sum of Bit values is an Integer.
      return t.kind == Kind::Bit ? kindOnly(Kind::Integer) : t;
    }
    case ResultType::Average: {
      const SqlType t = arg(0);
      if (t.kind != Kind::Decimal) return t;
      // A decimal average keeps at least 6 decimals: scale 2 becomes 6, scale 8 stays 8, and an
      // unknown scale stays -1.
      return decimalOfScale(t.scale < 0 ? -1 : std::max(t.scale, 6));
    }
    case ResultType::FirstKnown: {
      const SqlType t = arg(0);
      // The second argument's type is used only when the first one's is unknown.
      return t.kind == Kind::Unknown ? arg(1) : t;
    }
    // Unlike isnull, these take the highest type among the values they may give.
    case ResultType::Highest: {
      SqlType t;
      for (size_t i = 0; i < c.args.size(); ++i) t = higher(t, arg(i));
      return t;
    }
    // Arguments 1 and 2 are compared; argument 0 does not count towards the result.
    case ResultType::HighestOfResults: return higher(arg(1), arg(2));
  }
  return {};
}

}  // namespace db::translate::typing
