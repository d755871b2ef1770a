#include "db/translate/typing.h"

#include <algorithm>
#include <concepts>
#include <map>

#include "db/embedded/collation_names.h"
#include "db/translate/overloaded.h"
#include "db/translate/scope.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;
using Kind = SqlType::Kind;

bool SqlType::numeric() const {
  return kind == Kind::Integer || kind == Kind::Bit || kind == Kind::Money || kind == Kind::Decimal ||
         kind == Kind::Float;
}

namespace {

SqlType kindOnly(Kind kind) { return SqlType{kind, {}, 0, false}; }

SqlType decimalOfScale(int scale) {
  SqlType t = kindOnly(Kind::Decimal);
  t.scale = scale;
  return t;
}

// A convert() type text ("varchar(10)", "money", "int") as a type.
SqlType typeOfName(const std::string &lowerName, const std::vector<std::string> &args) {
  SqlType t;
  const std::string &n = lowerName;
  std::string written = n;
  if (!args.empty()) {
    written += "(";
    for (size_t i = 0; i < args.size(); ++i) written += (i ? "," : "") + args[i];
    written += ")";
  }
  auto length = [&]() { return args.empty() || args[0] == "max" ? 0 : std::atoi(args[0].c_str()); };
  if (n == "varchar" || n == "nvarchar" || n == "char" || n == "nchar" || n == "character") {
    t.kind = Kind::Text;
    t.fixed = n == "char" || n == "nchar" || n == "character";
    t.national = n == "nchar" || n == "nvarchar";
    t.length = args.empty() ? (t.fixed ? 1 : 0) : length();
    if (t.length > 0) t.name = n + "(" + std::to_string(t.length) + ")";
  } else if (n == "text" || n == "ntext" || n == "memo" || n == "longtext" || n == "string" || n == "sysname") {
    t.kind = Kind::Text;
    t.national = n == "ntext" || n == "sysname";
  } else if (n == "datetime" || n == "smalldatetime" || n == "date" || n == "time" || n == "datetime2") {
    t.kind = Kind::DateTime;
    t.name = n == "smalldatetime" ? n : "datetime";
  } else if (n == "int" || n == "integer" || n == "bigint" || n == "smallint" || n == "tinyint" || n == "long" ||
             n == "short" || n == "byte" || n == "counter" || n == "autoincrement" || n == "yesno" ||
             n == "logical") {
    t.kind = Kind::Integer;
    t.name = n == "bigint" || n == "smallint" || n == "tinyint" ? n : "int";
  } else if (n == "bit") {
    t.kind = Kind::Bit;
    t.name = "bit";
  } else if (n == "money" || n == "smallmoney" || n == "currency") {
    t.kind = Kind::Money;
    t.name = n == "smallmoney" ? n : "money";
  } else if (n == "decimal" || n == "numeric" || n == "dec") {
    t.kind = Kind::Decimal;
    t.name = written;
    t.scale = args.size() >= 2 ? std::atoi(args[1].c_str()) : 0;
  } else if (n == "float" || n == "real" || n == "double" || n == "single") {
    t.kind = Kind::Float;
    t.name = n == "real" || n == "single" ? "real" : "float";
  }
  return t;
}

// A type's name (its first word, lower case) and the arguments in its
// parentheses: "varchar(10)", "DECIMAL REAL(18, 2)".
SqlType typeOfText(std::string_view text) {
  std::string_view name = text.substr(0, std::min(text.find_first_of(" ("), text.size()));
  std::vector<std::string> args;
  if (size_t open = text.find('('); open != std::string_view::npos) {
    std::string_view inner = text.substr(open + 1, text.find(')', open) - open - 1);
    for (size_t start = 0;;) {
      size_t comma = inner.find(',', start);
      std::string arg(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      arg.erase(0, arg.find_first_not_of(' '));
      arg.erase(arg.find_last_not_of(' ') + 1);
      args.push_back(lower(arg));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  return typeOfName(lower(name), args);
}

}  // namespace

SqlType typeOfDeclaredColumn(std::string_view declared) { return typeOfText(declared); }

namespace {

bool isComparison(BinOp op) {
  return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le || op == BinOp::Gt ||
         op == BinOp::Ge;
}

bool isArithmetic(BinOp op) { return op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || op == BinOp::Div; }

ExprPtr textLiteral(std::string value, Pos pos) { return make(Literal{Literal::Kind::String, std::move(value)}, pos); }

ExprPtr callOf(std::string name, std::vector<ExprPtr> args, Pos pos) {
  return make(Call{std::move(name), std::move(args)}, pos);
}

// Wraps e as name('type', e).
void wrapInConversion(ExprPtr &e, const char *function, const std::string &type) {
  Pos pos = e->pos;
  std::vector<ExprPtr> args;
  args.push_back(textLiteral(type, pos));
  args.push_back(std::move(e));
  e = callOf(function, std::move(args), pos);
}

void wrapInCollation(ExprPtr &e, const char *collation) {
  Pos pos = e->pos;
  e = make(Collate{std::move(e), collation}, pos);
}

bool isNullLiteral(const ExprPtr &e) {
  const auto *l = std::get_if<Literal>(&e->node);
  return l && l->kind == Literal::Kind::Null;
}

bool isBareColumn(const ExprPtr &e) { return std::holds_alternative<Column>(e->node); }
bool isCollated(const ExprPtr &e) { return std::holds_alternative<Collate>(e->node); }

// SQL Server's order of precedence among the kinds a result can take.
int rank(Kind k) {
  switch (k) {
    case Kind::DateTime: return 6;
    case Kind::Float: return 5;
    case Kind::Decimal: return 4;
    case Kind::Money: return 3;
    case Kind::Integer: return 2;
    case Kind::Bit: return 1;
    default: return 0;
  }
}

class Typer {
 public:
  Typer(const DialectInfo &dialect, const Catalog *catalog) : tsql_(dialect.id == Dialect::TSql), resolver_(catalog) {}

  void statement(Statement &s) {
    std::visit(Overloaded{
                   [&](SelectStmt &n) {
                     const std::vector<Catalog::Column> columns = select(*n.query, nullptr, false);
                     if (!complete_) return;
                     for (const Catalog::Column &c : columns) {
                       n.decimalScales.push_back(c.type.kind == Kind::Decimal ? c.type.scale : -1);
                     }
                   },
                   [&](Insert &n) { insert(n); },
                   [&](Update &n) { update(n); },
                   [&](Delete &n) {
                     Scope scope;
                     scope.sources.push_back(namedSource(n.target, std::nullopt));
                     addSources(n.from, scope, nullptr);
                     for (TableRefPtr &t : n.from) joinConditions(*t, scope);
                     expr(n.where, &scope);
                   },
                   [&](CreateTableAs &n) { createTableAs(n); },
                   // What reads a view compares its columns, as a derived table's.
                   [&](CreateView &n) { select(*n.query, nullptr, true); },
                   [&](TruncateTable &n) {
                     const Source table = namedSource(n.table, std::nullopt);
                     for (const Catalog::Column &c : table.columns()) n.hasIdentity = n.hasIdentity || c.identity;
                   },
                   // Defaults and checks are stored as SQLite declares them.
                   [](CreateTable &) {}, [](AlterAddColumns &) {}, [](AlterColumnType &) {},
                   [](std::copyable auto &) {},  // statements that hold no expression
               },
               s.node);
  }

 private:
  // ---- sources and columns ----

  Source namedSource(const QualifiedName &name, const std::optional<Name> &alias) const {
    return resolver_.named(name, alias);
  }

  void addSources(std::vector<TableRefPtr> &from, Scope &scope, const Scope *outer) {
    for (TableRefPtr &t : from) addSource(*t, scope, outer);
  }

  void addSource(TableRef &ref, Scope &scope, const Scope *outer) {
    std::visit(Overloaded{
                   [&](NamedTable &n) { scope.sources.push_back(namedSource(n.name, n.alias)); },
                   [&](DerivedTable &d) {
                     Source s;
                     s.derived = select(*d.query, outer, true);
                     if (d.alias) s.alias = lower(d.alias->text);
                     scope.sources.push_back(std::move(s));
                   },
                   [&](Join &j) {
                     addSource(*j.left, scope, outer);
                     addSource(*j.right, scope, outer);
                   },
                   [](Pivot &) {}, [](Unpivot &) {},  // rewritten before
               },
               ref.node);
  }

  void joinConditions(TableRef &ref, const Scope &scope) {
    if (auto *j = std::get_if<Join>(&ref.node)) {
      joinConditions(*j->left, scope);
      joinConditions(*j->right, scope);
      expr(j->on, &scope);
    }
  }

  static const Catalog::Column *catalogColumn(const Column &c, const Scope *scope) {
    return scope ? scope->find(c) : nullptr;
  }

  static SqlType columnType(const Column &c, const Scope *scope) {
    const Catalog::Column *column = catalogColumn(c, scope);
    return column ? column->type : SqlType{};
  }

  // ---- types of expressions ----

  SqlType typeOf(const ExprPtr &e, const Scope *scope) const { return e ? typeOf(*e, scope) : SqlType{}; }

  SqlType typeOf(const Expr &e, const Scope *scope) const {
    return std::visit(
        Overloaded{
            [&](const Literal &l) {
              switch (l.kind) {
                case Literal::Kind::Number: {
                  if (l.text.find_first_of(".eE") == std::string::npos) return kindOnly(Kind::Integer);
                  // 1e3 is a float constant in T-SQL; Jet reads every number as its value
                  if (tsql_ && l.text.find_first_of("eE") != std::string::npos) return kindOnly(Kind::Float);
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
              if (b.op == BinOp::Concat) return kindOnly(Kind::Text);
              if (b.op == BinOp::Div && !tsql_) return kindOnly(Kind::Float);
              if (!isArithmetic(b.op) && b.op != BinOp::Mod) return kindOnly(Kind::Integer);
              return combine(b.op, typeOf(b.left, scope), typeOf(b.right, scope));
            },
            [&](const Call &c) { return callType(c, scope); },
            [&](const Case &c) {
              SqlType t;
              for (const auto &when : c.whens) t = higher(t, typeOf(when.second, scope));
              return higher(t, typeOf(c.otherwise, scope));
            },
            [&](const Subquery &q) {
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
  Scope scopeOfCore(const SelectCore &core, const Scope *outer) const {
    Scope scope;
    scope.outer = outer;
    for (const TableRefPtr &t : core.from) collectNamed(*t, scope);
    return scope;
  }

  void collectNamed(const TableRef &ref, Scope &scope) const {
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
  static SqlType combine(BinOp op, const SqlType &a, const SqlType &b) {
    if (a.kind == Kind::Unknown || b.kind == Kind::Unknown) return {};
    if (a.kind == Kind::Text && b.kind == Kind::Text) return kindOnly(Kind::Text);
    Kind ka = a.kind == Kind::Text ? b.kind : a.kind;
    Kind kb = b.kind == Kind::Text ? a.kind : b.kind;
    const Kind kind = rank(ka) >= rank(kb) ? ka : kb;
    if (kind != Kind::Decimal || op == BinOp::Div) return kindOnly(kind);
    auto scaleOf = [](const SqlType &t) {
      if (t.kind == Kind::Integer || t.kind == Kind::Bit) return 0;
      return t.kind == Kind::Decimal ? t.scale : -1;
    };
    const int sa = scaleOf(a), sb = scaleOf(b);
    if (sa < 0 || sb < 0) return kindOnly(kind);
    return decimalOfScale(op == BinOp::Mul ? sa + sb : std::max(sa, sb));
  }

  // Of two result types, the one SQL Server converts the other to; a NULL
  // (unknown) result leaves the type to the other.
  static SqlType higher(const SqlType &a, const SqlType &b) {
    if (b.kind == Kind::Unknown) return a;
    if (a.kind == Kind::Unknown) return b;
    if (a.kind == Kind::Decimal && b.kind == Kind::Decimal && a.scale != b.scale) {
      return decimalOfScale(a.scale < 0 || b.scale < 0 ? -1 : std::max(a.scale, b.scale));
    }
    return rank(b.kind) > rank(a.kind) ? b : a;
  }

  SqlType callType(const Call &c, const Scope *scope) const {
    const std::string &n = c.name;
    auto arg = [&](size_t i) { return i < c.args.size() ? typeOf(c.args[i], scope) : SqlType{}; };
    if (n == "convert" || n == "t_store" || n == "t_number_text") {
      const auto *l = c.args.empty() ? nullptr : std::get_if<Literal>(&c.args[0]->node);
      return l ? typeOfText(l->text) : SqlType{};
    }
    if (n == "t_decimal") return kindOnly(Kind::Decimal);
    if (n.rfind("t_float_", 0) == 0) return kindOnly(Kind::Float);
    if (n == "t_datetime_add") return kindOnly(Kind::DateTime);
    if (n == "row_number" || n == "rank" || n == "dense_rank" || n == "ntile") return kindOnly(Kind::Integer);
    if (n == "getdate" || n == "dateadd" || n == "t_today" || n == "t_jet_dateserial" || n == "t_jet_timeserial") {
      return kindOnly(Kind::DateTime);
    }
    if (n == "count" || n == "datediff" || n == "datepart" || n == "year" || n == "month" || n == "day" ||
        n == "len" || n == "length" || n == "charindex" || n == "last_insert_rowid" || n == "isdate" ||
        n == "t_datalength" || n == "ascii" || n == "unicode" || n == "patindex" || n == "isnumeric") {
      return kindOnly(Kind::Integer);
    }
    if (n == "left" || n == "right" || n == "substring" || n == "upper" || n == "lower" || n == "ltrim" ||
        n == "rtrim" || n == "trim" || n == "replace" || n == "replicate" || n == "space" || n == "str" ||
        n == "t_format" || n == "t_concat" || n == "char" || n == "reverse" || n == "stuff" || n == "quotename" ||
        n == "t_decimal_text") {
      return kindOnly(Kind::Text);
    }
    if (n == "nchar") {
      SqlType t = kindOnly(Kind::Text);
      t.national = true;
      return t;
    }
    if (n == "sqrt" || n == "square" || n == "exp" || n == "log" || n == "log10" || n == "pi" || n == "sin" ||
        n == "cos" || n == "tan" || n == "cot" || n == "asin" || n == "acos" || n == "atan" || n == "atn2") {
      return kindOnly(Kind::Float);
    }
    if (n == "floor" || n == "ceiling") {
      SqlType t = arg(0);
      if (t.kind == Kind::Decimal) t = decimalOfScale(0);
      return t;
    }
    // avg of a decimal has at least six decimals
    if ((n == "avg" || n == "t_avg") && arg(0).kind == Kind::Decimal) {
      const int scale = arg(0).scale;
      return decimalOfScale(scale < 0 ? -1 : std::max(scale, 6));
    }
    // Unlike isnull, these take the highest type among the values they may give.
    if (n == "coalesce") {
      SqlType t;
      for (size_t i = 0; i < c.args.size(); ++i) t = higher(t, arg(i));
      return t;
    }
    if (n == "iif") return higher(arg(1), arg(2));
    if (n == "sum" || n == "min" || n == "max" || n == "avg" || n == "t_avg" || n == "abs" || n == "round" ||
        n == "ifnull" || n == "nullif" || n == "sign" || n == "power") {
      SqlType t = arg(0);
      if (t.kind == Kind::Unknown && n == "ifnull") t = arg(1);
      if (n == "sum" && t.kind == Kind::Bit) return kindOnly(Kind::Integer);
      return t;
    }
    return {};
  }

  // ---- rewrites ----

  void expr(ExprPtr &e, const Scope *scope) {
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

  void rewrite(ExprPtr &e, const Scope *scope) {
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
  void widenWholeResults(const SqlType &type, const std::vector<ExprPtr *> &results, const Scope *scope) {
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

  // ---- SQL Server's result types ----

  // + - * / % by their operands' types: float is binary, datetime + datetime
  // adds the second's days and time, money rounds to money after each step.
  void arithmeticByType(ExprPtr &e, Binary &b, const Scope *scope) {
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

  static void replaceByCall(ExprPtr &e, Binary &b, const char *name) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(b.left));
    args.push_back(std::move(b.right));
    e = callOf(name, std::move(args), e->pos);
  }

  // The type text convert() takes for a value of type t: its declared name,
  // or one that holds any value of its kind; empty for a text of no known
  // length, which converts nothing.
  static std::string conversionName(const SqlType &t) {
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
  void convertTo(ExprPtr &e, const SqlType &target, const Scope *scope) {
    const std::string name = conversionName(target);
    // a decimal of a scale not known here: to its value, the type left open
    if (name.empty() && target.kind == Kind::Decimal) return wrapInConversion(e, "t_number", "float");
    if (name.empty()) return;
    const SqlType source = typeOf(e, scope);
    wrapInConversion(e, "convert", name);
    if (target.kind == Kind::Text) numberToText(std::get<Call>(e->node), source);
  }

  void convertTextResults(const SqlType &type, const std::vector<ExprPtr *> &results, const Scope *scope) {
    if (!type.numeric() && type.kind != Kind::DateTime) return;
    for (ExprPtr *result : results) {
      if (*result && typeOf(*result, scope).kind == Kind::Text) convertTo(*result, type, scope);
    }
  }

  // A number converted to a text type too short for it is never cut: SQL
  // Server shows a whole number as "*" (or fails, for a Unicode text) and
  // fails for any other number, so the runtime is told the number's type.
  static void numberToText(Call &convert, const SqlType &source) {
    if (!source.numeric()) return;
    const char *from = source.kind == Kind::Integer || source.kind == Kind::Bit ? "whole"
                       : source.kind == Kind::Float                            ? "float"
                                                                               : "exact";
    convert.name = "t_number_text";
    convert.args.insert(convert.args.begin() + 1, textLiteral(from, convert.args[0]->pos));
  }

  void comparePair(ExprPtr &left, ExprPtr &right, const Scope *scope) {
    convertTextToNumber(left, right, scope);
    convertNumberToDateTime(left, right, scope);
    collateDateTimes(left, right, scope);
  }

  // A number compared with a datetime is a count of days from 1900-01-01,
  // where SQLite would compare the date-time's text with the number.
  void convertNumberToDateTime(ExprPtr &a, ExprPtr &b, const Scope *scope) {
    if (!tsql_) return;
    const SqlType ta = typeOf(a, scope), tb = typeOf(b, scope);
    if (ta.kind == Kind::DateTime && tb.numeric()) wrapInConversion(b, "convert", "datetime");
    if (tb.kind == Kind::DateTime && ta.numeric()) wrapInConversion(a, "convert", "datetime");
  }

  // T-SQL converts the text side of a comparison with a number (or a bit) to
  // that number's type: '10' < 9 is false, flag = 'TRUE' reads the flag.
  void convertTextToNumber(ExprPtr &a, ExprPtr &b, const Scope *scope) {
    if (!tsql_) return;
    convertTextToNumber(a, typeOf(a, scope), b, typeOf(b, scope));
  }

  static void convertTextToNumber(ExprPtr &a, const SqlType &ta, ExprPtr &b, const SqlType &tb) {
    if (ta.kind == Kind::Text && tb.numeric()) wrapInConversion(a, "t_number", comparedNumberType(tb));
    if (tb.kind == Kind::Text && ta.numeric()) wrapInConversion(b, "t_number", comparedNumberType(ta));
  }

  static std::string comparedNumberType(const SqlType &t) {
    if (t.kind == Kind::Bit) return "bit";
    if (t.kind == Kind::Integer) return "bigint";
    if (t.kind == Kind::Money) return "money";
    return "float";
  }

  // x IN (SELECT y ..) compares x = y for each row, with the same conversion:
  // a text operand takes the type of the query's column (the highest of a
  // UNION's members), a numeric one converts each member's text item.
  void convertTextToNumber(ExprPtr &operand, Select &query, const Scope *scope) {
    if (!tsql_) return;
    std::vector<std::pair<ExprPtr *, SqlType>> items;
    SqlType column;
    if (!columnOf(query, scope, column, &items)) return;
    SqlType operandType = typeOf(operand, scope);
    if (operandType.kind == Kind::Text) {
      if (column.numeric()) wrapInConversion(operand, "t_number", comparedNumberType(column));
      return;
    }
    for (auto &[item, type] : items) convertTextToNumber(operand, operandType, *item, type);
  }

  // The type of the one column of a query (the highest of a UNION's members)
  // and, when asked, each member's item; false when the query gives more.
  bool columnOf(Select &query, const Scope *scope, SqlType &column,
                std::vector<std::pair<ExprPtr *, SqlType>> *items = nullptr) {
    for (SelectCore &core : query.cores) {
      if (core.items.size() != 1) return false;
      Scope inner = scopeOfCore(core, scope);
      ExprPtr &item = core.items.front().expr;
      const SqlType type = typeOf(item, &inner);
      if (items) items->emplace_back(&item, type);
      column = higher(column, type);
    }
    return true;
  }

  // A comparison that involves a date-time compares instants, unless the column
  // whose collation SQLite takes (the left one first) is a date-time column.
  void collateDateTimes(ExprPtr &a, ExprPtr &b, const Scope *scope) {
    if (!comparesInstants(a, b, scope)) return;
    if (isBareColumn(a) ? typeOf(a, scope).kind == Kind::DateTime
                        : isBareColumn(b) && typeOf(b, scope).kind == Kind::DateTime) {
      return;
    }
    wrapInCollation(b, embedded::collationName(embedded::Collation::DateTime));
  }

  bool comparesInstants(const ExprPtr &a, const ExprPtr &b, const Scope *scope) const {
    SqlType ta = typeOf(a, scope), tb = typeOf(b, scope);
    if (ta.kind != Kind::DateTime && tb.kind != Kind::DateTime) return false;
    if (ta.numeric() || tb.numeric() || isCollated(a) || isCollated(b)) return false;
    return !isNullLiteral(a) && !isNullLiteral(b);
  }

  // SQLite compares the items of an IN list, and the rows of an IN query,
  // under the operand's collation alone, so the operand itself is put under
  // date-time order: a day written as text must find that day stored with a
  // time of midnight.
  void collateDateTimes(In &in, const Scope *scope) {
    if (isBareColumn(in.operand) && typeOf(in.operand, scope).kind == Kind::DateTime) return;
    for (const ExprPtr &item : in.list) {
      if (comparesInstants(in.operand, item, scope)) return wrapInCollation(in.operand, embedded::collationName(embedded::Collation::DateTime));
    }
    SqlType column;
    if (in.query && columnOf(*in.query, scope, column) && column.kind == Kind::DateTime) {
      const SqlType operand = typeOf(in.operand, scope);
      if (!operand.numeric() && !isCollated(in.operand) && !isNullLiteral(in.operand)) {
        wrapInCollation(in.operand, embedded::collationName(embedded::Collation::DateTime));
      }
    }
  }

  void rewriteCall(ExprPtr &e, Call &c, const Scope *scope) {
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
  static void roundToWhole(ExprPtr &value) {
    Pos pos = value->pos;
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    args.push_back(make(Literal{Literal::Kind::Number, "0"}, pos));
    value = callOf("round", std::move(args), pos);
  }

  // SQL Server converts a decimal to text with every decimal of its scale
  // ("1.50"), where the engine's value is a number that has no scale: the
  // text arguments of convert and of the text functions are written out.
  void showDecimalsAsText(Call &c, const Scope *scope) {
    static const std::map<std::string, unsigned, std::less<>> textArguments = {
        {"len", 1},      {"left", 1},    {"right", 1},   {"substring", 1}, {"reverse", 1},
        {"ltrim", 1},    {"rtrim", 1},   {"upper", 1},   {"lower", 1},     {"replace", 7},
        {"charindex", 3}, {"patindex", 2}, {"stuff", 9}, {"replicate", 1}, {"quotename", 1},
        {"ascii", 1},    {"unicode", 1}};
    unsigned positions = 0;
    if (c.name == "convert" && c.args.size() >= 2 && callType(c, scope).kind == Kind::Text) {
      positions = 2;
    } else if (auto found = textArguments.find(c.name); found != textArguments.end()) {
      positions = found->second;
    }
    for (size_t i = 0; i < c.args.size() && i < 32; ++i) {
      if (!(positions >> i & 1u)) continue;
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
  static std::string storageOf(const SqlType &t) {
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

  // ---- queries ----

  // The columns a query's first core gives: named items and those a * brings.
  void addResultColumns(const SelectItem &item, const SqlType &type, const Scope &scope,
                               std::vector<Catalog::Column> &out) {
    const auto *star = std::get_if<Star>(&item.expr->node);
    if (!star) {
      const auto *column = std::get_if<Column>(&item.expr->node);
      const Catalog::Column *copied = column ? catalogColumn(*column, &scope) : nullptr;
      out.push_back({itemName(item), type, copied && copied->identity});
      return;
    }
    std::string qualifier = star->qualifier.empty() ? std::string() : lower(star->qualifier.back().text);
    for (const Source &source : scope.sources) {
      if (qualifier.empty() || source.answersTo(qualifier)) {
        if (source.columns().empty()) complete_ = false;
        out.insert(out.end(), source.columns().begin(), source.columns().end());
      }
    }
  }

  // Types the query and rewrites it; returns the columns of its first core.
  // `itemsCompared`: the items are compared with each other (DISTINCT, UNION, a
  // derived table's columns), so texts get their collation.
  std::vector<Catalog::Column> select(Select &s, const Scope *outer, bool itemsCompared) {
    const size_t commonBefore = resolver_.commonCount();
    for (CommonTable &t : s.with) commonTable(t, outer);
    std::vector<Catalog::Column> columns = selectBody(s, outer, itemsCompared);
    resolver_.dropCommonAfter(commonBefore);
    return columns;
  }

  // A common table expression is read like a derived table. A recursive one
  // knows its columns' types from its first member while the others are typed.
  void commonTable(CommonTable &t, const Scope *outer) {
    auto named = [&](std::vector<Catalog::Column> columns) {
      for (size_t i = 0; i < columns.size() && i < t.columns.size(); ++i) columns[i].name = t.columns[i].text;
      return columns;
    };
    const SelectCore &first = t.query->cores.front();
    Scope firstScope = scopeOfCore(first, outer);
    std::vector<Catalog::Column> anchor;
    for (const SelectItem &item : first.items) anchor.push_back({itemName(item), typeOf(item.expr, &firstScope)});
    const size_t common = resolver_.addCommon(t.name.text, named(std::move(anchor)));
    resolver_.setColumns(common, named(select(*t.query, outer, true)));
  }

  std::vector<Catalog::Column> selectBody(Select &s, const Scope *outer, bool itemsCompared) {
    bool setOperation = false;
    for (SetOp op : s.ops) setOperation = setOperation || op != SetOp::UnionAll;
    std::vector<Catalog::Column> firstColumns;
    Scope firstScope;
    for (size_t i = 0; i < s.cores.size(); ++i) {
      SelectCore &core = s.cores[i];
      Scope scope;
      scope.outer = outer;
      addSources(core.from, scope, outer);
      for (TableRefPtr &t : core.from) joinConditions(*t, scope);
      for (SelectItem &item : core.items) {
        expr(item.expr, &scope);
        SqlType t = typeOf(item.expr, &scope);
        if (itemsCompared || setOperation || core.distinct) collateItem(item.expr, t);
        if (i == 0) addResultColumns(item, t, scope, firstColumns);
      }
      expr(core.top, &scope);
      expr(core.where, &scope);
      for (ExprPtr &key : core.groupBy) {
        expr(key, &scope);
        collateDateTimeKey(key, &scope);
      }
      expr(core.having, &scope);
      if (i == 0) firstScope = std::move(scope);
    }
    for (OrderItem &o : s.orderBy) {
      expr(o.expr, &firstScope);
      collateDateTimeKey(o.expr, &firstScope);
    }
    expr(s.limit, &firstScope);
    return firstColumns;
  }

  static void collateItem(ExprPtr &e, const SqlType &t) {
    if (isBareColumn(e) || isCollated(e) || std::holds_alternative<Star>(e->node)) return;
    if (t.kind == Kind::Text) wrapInCollation(e, embedded::collationName(embedded::Collation::Text));
    if (t.kind == Kind::DateTime) wrapInCollation(e, embedded::collationName(embedded::Collation::DateTime));
  }

  void collateDateTimeKey(ExprPtr &key, const Scope *scope) {
    if (isBareColumn(key) || isCollated(key)) return;
    if (typeOf(key, scope).kind == Kind::DateTime) wrapInCollation(key, embedded::collationName(embedded::Collation::DateTime));
  }

  // ---- SELECT .. INTO ----

  // SQLite's CREATE TABLE .. AS gives its columns no collation, so the new table
  // would compare texts by their bytes; it is created with typed, collated
  // columns instead when every column of the query is known by name.
  static std::string columnDefinition(const Catalog::Column &c) {
    std::string declared;
    switch (c.type.kind) {
      case Kind::Text: declared = " VARCHAR TEXT COLLATE TSQL"; break;
      case Kind::DateTime: declared = " DATETIME TEXT COLLATE TSQLDATE"; break;
      case Kind::Integer: declared = " INT"; break;
      case Kind::Bit: declared = " BIT INTEGER"; break;
      case Kind::Money: declared = " MONEY REAL"; break;
      case Kind::Decimal: declared = " DECIMAL REAL"; break;
      case Kind::Float: declared = " FLOAT REAL"; break;
      case Kind::Unknown: declared = " COLLATE TSQL"; break;
    }
    if (c.identity) declared = " INTEGER PRIMARY KEY AUTOINCREMENT";
    return SqlWriter::name(Name{c.name, true}) + declared;
  }

  // SELECT .. INTO keeps the IDENTITY of a column it copies as it is, unless
  // the query joins, groups, aggregates, is a UNION, or lists the column twice.
  void keepIdentity(const Select &query, std::vector<Catalog::Column> &columns) const {
    const SelectCore &core = query.cores.front();
    bool copies = query.cores.size() == 1 && core.from.size() == 1 && core.groupBy.empty() && !core.having &&
                  std::holds_alternative<NamedTable>(core.from.front()->node);
    for (const SelectItem &item : core.items) {
      const auto *call = std::get_if<Call>(&item.expr->node);
      if (call && (call->name == "count" || call->name == "sum" || call->name == "avg" || call->name == "t_avg" ||
                   call->name == "min" || call->name == "max")) {
        copies = false;
      }
    }
    int identities = 0;
    for (const Catalog::Column &c : columns) identities += c.identity ? 1 : 0;
    if (!copies || identities > 1) {
      for (Catalog::Column &c : columns) c.identity = false;
    }
  }

  void createTableAs(CreateTableAs &n) {
    std::vector<Catalog::Column> columns = select(*n.query, nullptr, false);
    if (!complete_) return;
    // Access's make-table query gives an AutoNumber's copy a plain Long
    if (tsql_) {
      keepIdentity(*n.query, columns);
    } else {
      for (Catalog::Column &c : columns) c.identity = false;
    }
    std::vector<std::string> definitions;
    std::vector<std::string> seen;
    for (const Catalog::Column &c : columns) {
      std::string key = lower(c.name);
      if (c.name.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) return;
      seen.push_back(key);
      definitions.push_back(columnDefinition(c));
    }
    n.columns = std::move(definitions);
  }

  // ---- storing ----

  bool needsStore(const SqlType &t) const {
    if (t.kind == Kind::Money || t.kind == Kind::Integer) return true;
    if (!tsql_) return false;
    return t.kind == Kind::DateTime || t.kind == Kind::Bit || t.kind == Kind::Decimal ||
           (t.kind == Kind::Text && t.fixed && t.length > 0);
  }

  // A whole number fits a whole-number or decimal column as it is, and so does
  // a decimal of no more decimals than the column keeps: such values, most of
  // what a night audit writes, need no conversion.
  static bool storedAsGiven(const SqlType &column, const SqlType &value) {
    const bool whole = value.kind == Kind::Integer || value.kind == Kind::Bit;
    if (column.kind == Kind::Integer) return whole;
    if (column.kind != Kind::Decimal) return false;
    return whole || (value.kind == Kind::Decimal && value.scale >= 0 && value.scale <= column.scale);
  }

  void store(ExprPtr &value, const SqlType &t, const Scope *scope) {
    const SqlType given = typeOf(value, scope);
    if (!needsStore(t) || isNullLiteral(value) || t.name.empty() || storedAsGiven(t, given)) return;
    // Access rounds a value for a whole-number column, a half to the even
    // number; SQL Server rounds money there and cuts other decimals.
    if (t.kind == Kind::Integer && !tsql_) {
      Pos pos = value->pos;
      std::vector<ExprPtr> args;
      args.push_back(std::move(value));
      value = callOf("t_round_even", std::move(args), pos);
    } else if (t.kind == Kind::Integer && given.kind == Kind::Money) {
      roundToWhole(value);
    }
    wrapInConversion(value, "t_store", t.name);
  }

  std::vector<SqlType> columnTypes(const Source &table, const std::vector<Name> &names) const {
    std::vector<SqlType> types;
    for (const Name &n : names) {
      SqlType found;
      if (const Catalog::Column *c = table.column(n.text)) found = c->type;
      types.push_back(found);
    }
    return types;
  }

  void insert(Insert &n) {
    Source table = namedSource(n.table, std::nullopt);
    std::vector<SqlType> types;
    if (!n.columns.empty()) {
      types = columnTypes(table, n.columns);
    } else {
      for (const Catalog::Column &c : table.columns()) types.push_back(c.type);
    }
    for (auto &row : n.rows) {
      for (ExprPtr &v : row) expr(v, nullptr);
      if (row.size() != types.size()) continue;
      for (size_t i = 0; i < row.size(); ++i) store(row[i], types[i], nullptr);
    }
    if (!n.query) return;
    select(*n.query, nullptr, false);
    for (SelectCore &core : n.query->cores) {
      if (core.items.size() != types.size()) continue;
      bool star = false;
      for (const SelectItem &item : core.items) star = star || std::holds_alternative<Star>(item.expr->node);
      if (star) continue;
      const Scope scope = scopeOfCore(core, nullptr);
      for (size_t i = 0; i < core.items.size(); ++i) store(core.items[i].expr, types[i], &scope);
    }
  }

  void update(Update &n) {
    Scope scope;
    // "update a set .. from t a": the target is an alias of the FROM list.
    addSources(n.from, scope, nullptr);
    const Source *target = nullptr;
    std::string wanted = lower(n.target.back().text);
    for (const Source &s : scope.sources) {
      if (n.target.size() == 1 && s.alias == wanted) target = &s;
    }
    Source named;
    if (!target) {
      named = namedSource(n.target, n.alias);
      scope.sources.insert(scope.sources.begin(), named);
      target = &scope.sources.front();
    }
    Source targetCopy = *target;
    for (TableRefPtr &t : n.from) joinConditions(*t, scope);
    for (Assignment &a : n.sets) {
      expr(a.value, &scope);
      store(a.value, columnTypes(targetCopy, {a.column.back()}).front(), &scope);
    }
    expr(n.where, &scope);
  }

  bool tsql_;
  Resolver resolver_;
  bool complete_ = true;  // every * of the queries met expanded to known columns
};

}  // namespace

void applyTypes(Statement &statement, const DialectInfo &dialect, const Catalog *catalog) {
  Typer(dialect, catalog).statement(statement);
}

}  // namespace db::translate
