/*
 * Turns the rewritten syntax tree into SQLite statement text. SqlWriter::expr asks levelOf for
 * each node's precedence, prints the node through ExprText, and wraps it in parentheses when the
 * caller asked for a tighter level; select, core, table, insert, update and deleteStatement are
 * all built from expr. When writeWithParameters sets parameters_, string and number literals that
 * carry a source index become numbered parameters and are recorded in LiteralParameters. asWritten
 * turns this off for one nested write by toggling literalsAsWritten_. Constructs SQLite cannot
 * express end in a call to fail.
 */
#include "db/translate/writer.h"

#include <set>

#include "db/translate/tokenizer.h"
#include "db/translate/overloaded.h"

namespace db::translate {

using namespace ast;

namespace {

// SQLite's precedence levels, loosest first.
namespace level {
// An operand is wrapped in parentheses when its level is below the level its parent asks for: a +
// b under * has Additive 7, below Multiplicative 8, so it prints as (a + b).
constexpr int Or = 1, And = 2, Not = 3, Compare = 4, Bits = 6, Additive = 7, Multiplicative = 8,
              Unary = 10, Collate = 11, Primary = 12;
}

// Words SQLite reserves; a bare name among them is written quoted.
const std::set<std::string> kSqliteKeywords = {
    "abort", "action", "add", "after", "all", "alter", "always", "analyze", "and", "as", "asc",
    "attach", "autoincrement", "before", "begin", "between", "by", "cascade", "case", "cast",
    "check", "collate", "column", "commit", "conflict", "constraint", "create", "cross",
    "current", "current_date", "current_time", "current_timestamp", "database", "default",
    "deferrable", "deferred", "delete", "desc", "detach", "distinct", "do", "drop", "each",
    "else", "end", "escape", "except", "exclude", "exclusive", "exists", "explain", "fail",
    "filter", "first", "following", "for", "foreign", "from", "full", "generated", "glob",
    "group", "groups", "having", "if", "ignore", "immediate", "in", "index", "indexed",
    "initially", "inner", "insert", "instead", "intersect", "into", "is", "isnull", "join", "key",
    "last", "left", "like", "limit", "match", "materialized", "natural", "no", "not", "nothing",
    "notnull", "null", "nulls", "of", "offset", "on", "or", "order", "others", "outer", "over",
    "partition", "plan", "pragma", "preceding", "primary", "query", "raise", "range",
    "recursive", "references", "regexp", "reindex", "release", "rename", "replace", "restrict",
    "returning", "right", "rollback", "row", "rows", "savepoint", "select", "set", "table",
    "temp", "temporary", "then", "ties", "to", "transaction", "trigger", "unbounded", "union",
    "unique", "update", "using", "vacuum", "values", "view", "virtual", "when", "where",
    "window", "with", "without"};

// A name may be written bare only if it is non-empty, does not start with a digit or $, and uses
// only ASCII letters, digits, _, $ or bytes of 0x80 and above, which covers UTF-8 letters.
bool bareSafe(const std::string &s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9') || s[0] == '$') return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
    if (!ok) return false;
  }
  // The keyword test is case-insensitive: "Order" lowers to "order", a keyword, so it is written
  // quoted.
  return !kSqliteKeywords.count(lower(s));
}

// NOT gets a looser level than the other unary operators. IN, BETWEEN, LIKE and IS NULL share the
// comparison level, so their operands are printed against it.
int levelOf(const Expr &e) {
  return std::visit(
      Overloaded{
          [](const Unary &u) { return u.op == Unary::Op::Not ? level::Not : level::Unary; },
          [](const Binary &b) {
            switch (b.op) {
              case BinOp::Or: return level::Or;
              case BinOp::And: return level::And;
              case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt:
              case BinOp::Ge: return level::Compare;
              case BinOp::BitAnd: case BinOp::BitOr: case BinOp::BitXor: return level::Bits;
              case BinOp::Add: case BinOp::Sub: case BinOp::Concat: return level::Additive;
              // The default covers Mul, Div, IntDiv and Mod.
              default: return level::Multiplicative;
            }
          },
          [](const In &) { return level::Compare; },
          [](const Between &) { return level::Compare; },
          [](const Like &) { return level::Compare; },
          [](const IsNull &) { return level::Compare; },
          [](const Collate &) { return level::Collate; },
          [](const Literal &) { return level::Primary; }, [](const Column &) { return level::Primary; },
          [](const Star &) { return level::Primary; }, [](const Parameter &) { return level::Primary; },
          [](const Variable &) { return level::Primary; }, [](const TypeName &) { return level::Primary; },
          [](const Call &) { return level::Primary; }, [](const Case &) { return level::Primary; },
          [](const Exists &) { return level::Primary; }, [](const Subquery &) { return level::Primary; },
      },
      e.node);
}

const char *binaryText(BinOp op) {
  switch (op) {
    case BinOp::Add: return "+";
    case BinOp::Sub: return "-";
    case BinOp::Mul: return "*";
    case BinOp::Div: return "/";
    case BinOp::IntDiv: return "\\";
    case BinOp::Mod: return "%";
    case BinOp::Concat: return "||";
    case BinOp::BitAnd: return "&";
    case BinOp::BitOr: return "|";
    case BinOp::BitXor: return "^";
    case BinOp::Eq: return "=";
    case BinOp::Ne: return "<>";
    case BinOp::Lt: return "<";
    case BinOp::Le: return "<=";
    case BinOp::Gt: return ">";
    case BinOp::Ge: return ">=";
    case BinOp::And: return "AND";
    case BinOp::Or: return "OR";
  }
  // Reached only for a value outside the cases above.
  return "?";
}

// Prints each item and puts the separator only between items, so an empty vector gives an empty
// string.
template <typename T, typename F>
std::string joined(const std::vector<T> &items, F &&print, const char *separator = ", ") {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += print(items[i]);
  }
  return out;
}

}  // namespace

// Each double quote inside is doubled: a"b becomes "a""b".
std::string SqlWriter::quoted(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string SqlWriter::literal(const std::string &text) {
  // SQLite reads the text of a statement only up to a NUL; a NUL of the
  // value is joined in as char(0) between the pieces around it.
  std::string out = "'";
  bool joined = false;
  for (char c : text) {
    if (c == '\0') {
      out += "'||char(0)||'";
      joined = true;
      continue;
    }
    out += c;
    // A single quote is doubled, so it's becomes 'it''s'.
    if (c == '\'') out += '\'';
  }
  out += "'";
  // With a NUL inside, the result is a || chain, for example ('a'||char(0)||'b'). The parentheses
  // keep it one operand, so a tighter operator such as COLLATE applies to the whole text and not
  // only to its last piece.
  return joined ? "(" + out + ")" : out;
}

std::string SqlWriter::name(const Name &n) {
  // A name is quoted if the source quoted it or if bareSafe refuses it.
  return n.quoted || !bareSafe(n.text) ? quoted(n.text) : n.text;
}

bool SqlWriter::isTemporary(const QualifiedName &n) {
  // A temporary table's last part starts with '#'. An empty name, or an empty last part, is never
  // temporary.
  return !n.empty() && !n.back().text.empty() && n.back().text[0] == '#';
}

// [database.][dbo.]table: the schema "dbo" means nothing here; another
// database is an attached one.
std::string SqlWriter::tableName(const QualifiedName &n, const Pos &pos) const {
  std::vector<Name> parts;
  for (const Name &p : n) {
    // Empty parts are dropped, so db..t keeps only db and t.
    if (!p.text.empty()) parts.push_back(p);
  }
  // dbo is removed only as the part just before the table: [db, dbo, t] becomes db.t and [dbo, t]
  // becomes t.
  if (parts.size() >= 2 && lower(parts[parts.size() - 2].text) == "dbo") {
    parts.erase(parts.end() - 2);
  }
  // After that, a table name keeps at most two parts, for example [a, b, c] with b not dbo fails.
  if (parts.size() > 2) fail("table name with too many parts", pos);
  return joined(parts, [](const Name &p) { return name(p); }, ".");
}

// SQLite reads left( and right( as joins: such names are called quoted, which
// finds the same function. replace() it accepts bare.
std::string SqlWriter::call(const Call &c) const {
  std::string out = (c.name == "replace" || bareSafe(c.name) ? c.name : quoted(c.name)) + "(";
  if (c.star) {
    // COUNT(*) style calls carry no arguments, so DISTINCT is never written with them.
    out += "*)";
  } else {
    if (c.distinct) out += "DISTINCT ";
    out += joined(c.args, [&](const ExprPtr &a) { return expr(*a); }) + ")";
  }
  // Without OVER the call is complete. An OVER with neither part prints as OVER ().
  if (!c.over) return out;
  std::string window;
  if (!c.over->partitionBy.empty()) {
    window = "PARTITION BY " + joined(c.over->partitionBy, [&](const ExprPtr &p) { return expr(*p); });
  }
  // A space is added only when PARTITION BY came first.
  if (!c.over->orderBy.empty()) window += (window.empty() ? "" : " ") + orderBy(c.over->orderBy);
  return out + " OVER (" + window + ")";
}

std::string SqlWriter::orderBy(const std::vector<OrderItem> &items) const {
  // Only DESC is written. An ascending key prints with no direction, which SQLite reads as
  // ascending.
  return "ORDER BY " + joined(items, [&](const OrderItem &o) { return expr(*o.expr) + (o.descending ? " DESC" : ""); });
}

// The text of each node kind; `own` is the node's precedence, which its
// operands are printed against.
struct SqlWriter::ExprText {
  const SqlWriter &w;
  const Expr &e;
  // The operand levels below are derived from own, so each operand is judged against its parent
  // node.
  int own;

  std::string operator()(const Literal &l) const { return w.literal(l); }
  std::string operator()(const Column &c) const {
    // Only the last two parts are kept: [db, schema, t, c] prints as t.c.
    size_t first = c.parts.size() > 2 ? c.parts.size() - 2 : 0;  // drop db/schema
    std::string s;
    for (size_t i = first; i < c.parts.size(); ++i) s += (i > first ? "." : "") + name(c.parts[i]);
    return s;
  }
  // Only the last qualifier part is used, so s.t.* prints as t.*.
  std::string operator()(const Star &s) const { return s.qualifier.empty() ? "*" : name(s.qualifier.back()) + ".*"; }
  std::string operator()(const Parameter &p) const { return p.name; }
  std::string operator()(const Variable &v) const { fail("variable " + v.name + " is not supported", e.pos); }
  std::string operator()(const TypeName &t) const { fail("type name '" + t.name + "' out of place", e.pos); }
  std::string operator()(const Unary &u) const {
    switch (u.op) {
      // The operand is printed at NOT's own level: NOT a = b needs no parentheses, but NOT (a OR
      // b) keeps them.
      case Unary::Op::Not: return "NOT " + w.expr(*u.operand, level::Not);
      // The operand is printed at the Collate level, so -(a + b) keeps its parentheses while a
      // column or literal stays bare.
      case Unary::Op::Neg: return "-" + w.expr(*u.operand, level::Collate);
      // Unary plus prints only its operand.
      case Unary::Op::Plus: return w.expr(*u.operand, level::Collate);
      case Unary::Op::BitNot: return "~" + w.expr(*u.operand, level::Collate);
    }
    return {};
  }
  std::string operator()(const Binary &b) const {
    if (b.op == BinOp::BitXor) fail("operator ^ is not supported", e.pos);
    // For AND and OR, both sides are printed at their own level, so a chain of the same operator
    // needs no parentheses in either grouping.
    const bool associative = b.op == BinOp::And || b.op == BinOp::Or;
    // For the other operators the right side needs a strictly tighter level: a - (b - c) keeps its
    // parentheses, since b - c is 7 and the right side asks for 8.
    const int right = associative ? own : own + 1;
    // The left side of a comparison is also pushed one level up, so (a = b) < c keeps its
    // parentheses; for the other operators (a - b) - c prints as a - b - c.
    const int left = own == level::Compare ? own + 1 : own;
    return w.expr(*b.left, left) + " " + binaryText(b.op) + " " + w.expr(*b.right, right);
  }
  std::string operator()(const Call &c) const { return w.call(c); }
  std::string operator()(const Case &c) const {
    std::string s = "CASE";
    if (c.operand) s += " " + w.expr(*c.operand);
    // The WHEN, THEN and ELSE parts are printed at level 0, because the CASE keywords already
    // delimit them.
    for (const auto &[when, then] : c.whens) s += " WHEN " + w.expr(*when) + " THEN " + w.expr(*then);
    if (c.otherwise) s += " ELSE " + w.expr(*c.otherwise);
    return s + " END";
  }
  std::string operator()(const In &in) const {
    // The operand must be tighter than a comparison, so (a = b) IN (...) keeps its parentheses.
    // List items are printed at level 0 because commas and the parentheses delimit them.
    std::string s = w.expr(*in.operand, level::Compare + 1) + (in.negated ? " NOT IN (" : " IN (");
    s += in.query ? w.select(*in.query) : joined(in.list, [&](const ExprPtr &x) { return w.expr(*x); });
    return s + ")";
  }
  std::string operator()(const Exists &x) const { return "EXISTS (" + w.select(*x.query) + ")"; }
  std::string operator()(const Subquery &q) const { return "(" + w.select(*q.query) + ")"; }
  std::string operator()(const Between &b) const {
    // The bounds are printed above the comparison level, so an AND inside a bound is parenthesized
    // and cannot be confused with BETWEEN's own AND.
    return w.expr(*b.operand, level::Compare + 1) + (b.negated ? " NOT BETWEEN " : " BETWEEN ") +
           w.expr(*b.low, level::Compare + 1) + " AND " + w.expr(*b.high, level::Compare + 1);
  }
  std::string operator()(const Like &l) const {
    if (l.unicode) {
      // The function takes the pattern first, then the operand, then the optional escape.
      std::string s = "t_like_unicode(" + w.expr(*l.pattern) + ", " + w.expr(*l.operand) +
                      (l.escape ? ", " + w.expr(*l.escape) : std::string()) + ")";
      // A negated call is wrapped whole in parentheses, so it is safe at any level the caller asks
      // for.
      return l.negated ? "(NOT " + s + ")" : s;
    }
    std::string s = w.expr(*l.operand, level::Compare + 1) + (l.negated ? " NOT LIKE " : " LIKE ") +
                    w.expr(*l.pattern, level::Compare + 1);
    if (l.escape) s += " ESCAPE " + w.expr(*l.escape, level::Compare + 1);
    return s;
  }
  std::string operator()(const IsNull &n) const {
    return w.expr(*n.operand, level::Compare + 1) + (n.negated ? " IS NOT NULL" : " IS NULL");
  }
  std::string operator()(const Collate &c) const {
    // Anything but a primary node is parenthesized before COLLATE: (a || b) COLLATE x.
    return w.expr(*c.operand, level::Primary) + " COLLATE " + c.collation;
  }
};

std::string SqlWriter::expr(const Expr &e, int minPrecedence) const {
  const int mine = levelOf(e);
  const std::string out = std::visit(ExprText{*this, e, mine}, e.node);
  // At the default minimum of 0 nothing is parenthesized, since every level is at least 1.
  return mine < minPrecedence ? "(" + out + ")" : out;
}

NumberForm numberForm(std::string_view text) {
  const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  // Up to 18 digits always fit in a 64-bit integer, whose largest value has 19 digits.
  if (!text.empty() && text.size() <= 18 && digits(text)) return NumberForm::Integer;
  const size_t point = text.find('.');
  if (point == std::string_view::npos || text.size() > 40) return NumberForm::Other;
  const std::string_view whole = text.substr(0, point), fraction = text.substr(point + 1);
  // Each side of a single point may have up to 18 digits, and an empty side passes the digit test:
  // "12.50" and ".5" are Decimal, while "1e5", "1.2.3" and an empty text are Other.
  return whole.size() <= 18 && fraction.size() <= 18 && digits(whole) && digits(fraction) ? NumberForm::Decimal
                                                                                         : NumberForm::Other;
}

std::string SqlWriter::literal(const Literal &l) const {
  // A literal is bound only if a parameter list is set, no asWritten write is in progress, and its
  // source index is within bound.
  if (parameters_ && !literalsAsWritten_ && l.source >= 0 && static_cast<size_t>(l.source) < parameters_->bound.size()) {
    // Parameters are numbered from 1: source 0 becomes ?1.
    const std::string parameter = "?" + std::to_string(l.source + 1);
    const NumberForm form = l.kind == Literal::Kind::Number ? numberForm(l.text) : NumberForm::Other;
    const bool integer = form == NumberForm::Integer, decimal = form == NumberForm::Decimal;
    // Null and Date literals, and numbers of form Other, are not bound and fall through to be
    // written as text.
    if (l.kind == Literal::Kind::String || integer || decimal) {
      parameters_->bound[static_cast<size_t>(l.source)] = true;
      parameters_->values[static_cast<size_t>(l.source)] = l.text;
      // The text bound is turned into a REAL by the same reading SQLite gives
      // a decimal written in the statement, to the last bit. The unary plus
      // takes away the REAL affinity a CAST carries: a written number has
      // none, and with one a text column it meets would be compared as a
      // number instead of as a text.
      return decimal ? "(+CAST(" + parameter + " AS REAL))" : parameter;
    }
  }
  // A Date literal is written as a quoted string.
  switch (l.kind) {
    case Literal::Kind::Number: return l.text;
    case Literal::Kind::String:
    case Literal::Kind::Date: return literal(l.text);
    case Literal::Kind::Null: return "NULL";
  }
  return {};
}

template <typename Write>
std::string SqlWriter::asWritten(Write write) const {
  // The flag is saved and restored rather than cleared, so nested asWritten calls leave the outer
  // one in force. It is mutable so the const writers can change it.
  const bool before = literalsAsWritten_;
  literalsAsWritten_ = true;
  std::string out = write();
  literalsAsWritten_ = before;
  return out;
}

std::string SqlWriter::core(const SelectCore &c, bool itemsAsWritten) const {
  if (!c.groupingSets.empty()) fail("GROUP BY with subtotals left for the writer", c.pos);
  std::string s = c.distinct ? "SELECT DISTINCT " : "SELECT ";
  s += joined(c.items, [&](const SelectItem &item) {
    // An item with an alias may have its literals bound, since the alias names the column.
    // Otherwise the item is written as is, because SQLite names an unaliased result column by its
    // text.
    if (item.alias && !itemsAsWritten) return expr(*item.expr) + " AS " + name(*item.alias);
    std::string written = asWritten([&] { return expr(*item.expr); });
    return item.alias ? written + " AS " + name(*item.alias) : written;
  });
  if (!c.from.empty()) s += " FROM " + joined(c.from, [&](const TableRefPtr &t) { return table(*t); });
  if (c.where) s += " WHERE " + expr(*c.where);
  if (!c.groupBy.empty()) {
    // GROUP BY keeps its literals, so a number such as GROUP BY 2 still names the second result
    // column instead of becoming a parameter.
    s += " GROUP BY " + asWritten([&] { return joined(c.groupBy, [&](const ExprPtr &g) { return expr(*g); }); });
  }
  if (c.having) s += " HAVING " + expr(*c.having);
  return s;
}

std::string SqlWriter::select(const Select &s) const {
  if (s.forXml) fail("FOR XML anywhere but in a subquery that joins texts into one value", s.forXml->pos);
  // The ORDER BY of a compound may name a result column by repeating its
  // expression, which SQLite finds by comparing the two: with the item's
  // literals bound and the key's written, they would no longer be the same.
  std::string out;
  if (!s.with.empty()) {
    // Each common table is printed with its optional column list, and its query is printed by a
    // recursive call to select.
    out = "WITH " + joined(s.with, [&](const CommonTable &t) {
            std::string columns;
            if (!t.columns.empty()) columns = "(" + joined(t.columns, [](const Name &n) { return name(n); }) + ")";
            return name(t.name) + columns + " AS (" + select(*t.query) + ")";
          }) + " ";
  }
  // Only the first core's items are kept as written, and only for a compound with an ORDER BY.
  out += core(s.cores.front(), s.cores.size() > 1 && !s.orderBy.empty());
  for (size_t i = 1; i < s.cores.size(); ++i) {
    // ops[i - 1] sits between cores i - 1 and i, so ops holds one entry fewer than cores.
    switch (s.ops[i - 1]) {
      case SetOp::Union: out += " UNION "; break;
      case SetOp::UnionAll: out += " UNION ALL "; break;
      case SetOp::Except: out += " EXCEPT "; break;
      case SetOp::Intersect: out += " INTERSECT "; break;
    }
    out += core(s.cores[i]);
  }
  if (!s.orderBy.empty()) out += " " + asWritten([&] { return orderBy(s.orderBy); });
  // LIMIT is printed through expr, so a literal limit can still be bound.
  if (s.limit) out += " LIMIT " + expr(*s.limit);
  return out;
}

std::string SqlWriter::table(const TableRef &t) const {
  return std::visit(
      Overloaded{
          [&](const NamedTable &n) {
            return tableName(n.name, t.pos) + (n.alias ? " AS " + name(*n.alias) : "");
          },
          [&](const DerivedTable &d) {
            return "(" + select(*d.query) + ")" + (d.alias ? " AS " + name(*d.alias) : "");
          },
          [&](const Pivot &) -> std::string { fail("PIVOT left untranslated", t.pos); },
          [&](const Unpivot &) -> std::string { fail("UNPIVOT left untranslated", t.pos); },
          [&](const Join &j) {
            const char *kind = " JOIN ";
            switch (j.kind) {
              case JoinKind::Inner: kind = " JOIN "; break;
              case JoinKind::Left: kind = " LEFT JOIN "; break;
              case JoinKind::Right: kind = " RIGHT JOIN "; break;
              case JoinKind::Full: kind = " FULL JOIN "; break;
              case JoinKind::Cross: kind = " CROSS JOIN "; break;
              case JoinKind::CrossApply:
              case JoinKind::OuterApply: fail("APPLY left untranslated", t.pos);
            }
            std::string right = table(*j.right);
            // A nested join on the right is parenthesized, because the joins are otherwise read
            // left to right; a join on the left needs no parentheses.
            if (std::holds_alternative<Join>(j.right->node)) right = "(" + right + ")";
            std::string s = table(*j.left) + kind + right;
            if (j.on) s += " ON " + expr(*j.on);
            return s;
          },
      },
      t.node);
}

std::string SqlWriter::insert(const Insert &s) const {
  // The empty Pos is the position passed to tableName, so its failure reports no position.
  std::string out = "INSERT INTO " + tableName(s.table, {});
  if (!s.columns.empty()) {
    out += " (" + joined(s.columns, [](const Name &n) { return name(n); }) + ")";
  }
  // DEFAULT VALUES comes first, then a query; only with neither are the VALUES rows printed.
  if (s.defaultValues) return out + " DEFAULT VALUES";
  if (s.query) return out + " " + select(*s.query);
  return out + " VALUES " + joined(s.rows, [&](const std::vector<ExprPtr> &row) {
           return "(" + joined(row, [&](const ExprPtr &v) { return expr(*v); }) + ")";
         });
}

std::string SqlWriter::update(const Update &s) const {
  if (!s.with.empty()) fail("WITH .. UPDATE left untranslated", {});
  std::string out = "UPDATE " + tableName(s.target, {});
  if (s.alias) out += " AS " + name(*s.alias);
  out += " SET " + joined(s.sets, [&](const Assignment &a) {
           // Only the last part of the assigned column is written, so SET t.c = 1 prints as SET c
           // = 1.
           return name(a.column.back()) + " = " + expr(*a.value);
         });
  if (!s.from.empty()) out += " FROM " + joined(s.from, [&](const TableRefPtr &t) { return table(*t); });
  if (s.where) out += " WHERE " + expr(*s.where);
  return out;
}

std::string SqlWriter::deleteStatement(const Delete &s) const {
  if (!s.with.empty()) fail("WITH .. DELETE left untranslated", {});
  std::string out = "DELETE FROM " + tableName(s.target, {});
  if (s.alias) out += " AS " + name(*s.alias);
  if (!s.from.empty()) fail("DELETE .. FROM left untranslated", {});
  if (s.where) out += " WHERE " + expr(*s.where);
  return out;
}

}  // namespace db::translate

namespace db::translate {

std::optional<Translation> writeWithParameters(const Statement &statement, const DialectInfo &dialect,
                                               LiteralParameters &parameters) {
  // Only the four statements that read or change rows are written with parameters; any other
  // statement gives nullopt.
  const bool rowsOnly = std::holds_alternative<SelectStmt>(statement.node) ||
                        std::holds_alternative<Insert>(statement.node) ||
                        std::holds_alternative<Update>(statement.node) || std::holds_alternative<Delete>(statement.node);
  if (!rowsOnly) return std::nullopt;
  SqlWriter writer(dialect);
  // The friend declaration gives access to parameters_, so every literal written below may bind
  // into parameters.
  writer.parameters_ = &parameters;
  Translation t;
  std::visit(Overloaded{[&](const SelectStmt &s) {
                          t.statements.push_back(writer.select(*s.query));
                          t.returnsRows = true;
                          t.decimalScales = s.decimalScales;
                        },
                        [&](const Insert &s) {
                          t.statements.push_back(writer.insert(s));
                          // Only the last part of the target name is given, whether or not it is
                          // empty.
                          if (s.givesIdentity) t.givesIdentityOf = s.table.back().text;
                        },
                        [&](const Update &s) { t.statements.push_back(writer.update(s)); },
                        [&](const Delete &s) { t.statements.push_back(writer.deleteStatement(s)); },
                        [](const auto &) {}},
             statement.node);
  // The returned Translation carries what the matching branch set: the statement text, and for
  // SELECT also returnsRows and decimalScales.
  return t;
}

}  // namespace db::translate
