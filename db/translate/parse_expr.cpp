// Expressions: precedence climbing over the dialect's operator table.

#include <cstdio>

#include "db/translate/parser.h"
#include "db/translate/translate.h"

namespace db::translate {

namespace P = precedence;
using namespace ast;

namespace {

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int toInt(std::string_view s) { return std::stoi(std::string(s)); }

std::vector<std::string> splitOn(std::string_view s, std::string_view separators) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool validDate(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Jet reads a two-digit year 0-29 as 20xx, 30-99 as 19xx.
int fullYear(const std::string &text) {
  int y = toInt(text);
  if (text.size() <= 2) y += y < 30 ? 2000 : 1900;
  return y;
}

}  // namespace

// The text between Jet's "#" signs as "yyyy-MM-dd HH:mm:ss"; accepts
// M/d/yyyy or M-d-yyyy (US order, as Jet reads it), yyyy-M-d or yyyy/M/d, a time
// H:mm[:ss] with optional AM/PM, or a date or a time alone. Empty when malformed.
std::string canonicalJetDate(std::string_view text) {
  std::string datePart, timePart;
  {
    std::vector<std::string> words;
    for (const std::string &w : splitOn(text, " \t")) {
      if (!w.empty()) words.push_back(w);
    }
    for (const std::string &w : words) {
      std::string lw = lower(w);
      if (w.find(':') != std::string::npos || lw == "am" || lw == "pm") {
        timePart += (timePart.empty() ? "" : " ") + w;
      } else if (datePart.empty()) {
        datePart = w;
      } else {
        return {};
      }
    }
  }
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  if (!datePart.empty()) {
    std::vector<std::string> p = splitOn(datePart, "-/.");
    if (p.size() != 3 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2])) return {};
    if (p[0].size() == 4) {
      y = toInt(p[0]), mo = toInt(p[1]), d = toInt(p[2]);
    } else if (p[2].size() == 4 || p[2].size() <= 2) {
      mo = toInt(p[0]), d = toInt(p[1]), y = fullYear(p[2]);
    } else {
      return {};
    }
    if (!validDate(y, mo, d)) return {};
  }
  if (!timePart.empty()) {
    std::string lt = lower(timePart);
    int adjust = -1;  // -1: 24-hour clock
    for (const char *suffix : {"am", "pm"}) {
      size_t at = lt.rfind(suffix);
      if (at != std::string::npos && at + 2 == lt.size()) {
        adjust = suffix[0] == 'p' ? 12 : 0;
        lt = lt.substr(0, at);
      }
    }
    while (!lt.empty() && lt.back() == ' ') lt.pop_back();
    std::vector<std::string> p = splitOn(lt, ":");
    if (p.size() < 2 || p.size() > 3) return {};
    for (const std::string &x : p) {
      if (!allDigits(x) || x.size() > 2) return {};
    }
    h = toInt(p[0]), mi = toInt(p[1]), s = p.size() == 3 ? toInt(p[2]) : 0;
    if (adjust >= 0) {
      if (h < 1 || h > 12) return {};
      h = h % 12 + adjust;
    }
    if (h > 23 || mi > 59 || s > 59) return {};
  }
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return out;
}

ExprPtr Parser::expr(int minPrecedence) {
  const Nesting nesting(*this, peek());
  if (minPrecedence <= P::Not && atWord("not")) {
    const Token &t = next();
    ExprPtr operand = expr(P::Not);
    return postfix(make(Unary{Unary::Op::Not, std::move(operand)}, t.pos), minPrecedence);
  }
  return postfix(unary(), minPrecedence);
}

ExprPtr Parser::postfix(ExprPtr left, int minPrecedence) {
  // Each operator folded in puts the chain one level deeper.
  Nesting chain(*this, peek(), 0);
  for (;;) {
    const Token &t = peek();
    if (P::Compare >= minPrecedence) {
      if (t.isWord("is")) {
        chain.deepen(t);
        next();
        bool negated = acceptWord("not");
        expectWord("null");
        left = make(IsNull{std::move(left), negated}, t.pos);
        continue;
      }
      size_t k = t.isWord("not") ? 1 : 0;
      if (atWord("in", k) || atWord("between", k) || atWord("like", k)) {
        chain.deepen(t);
        bool negated = k == 1;
        if (negated) next();
        const Token &op = next();
        if (op.isWord("in")) {
          expectSymbol("(");
          In in{std::move(left), {}, nullptr, negated};
          if (atSelectStart()) {
            in.query = select();
          } else {
            in.list = exprList();
          }
          expectSymbol(")");
          left = make(std::move(in), op.pos);
        } else if (op.isWord("between")) {
          ExprPtr low = expr(P::Compare + 1);
          expectWord("and");
          ExprPtr high = expr(P::Compare + 1);
          left = make(Between{std::move(left), std::move(low), std::move(high), negated}, op.pos);
        } else {
          ExprPtr pattern = expr(P::Compare + 1);
          ExprPtr escape;
          if (acceptWord("escape")) escape = expr(P::Compare + 1);
          left = make(Like{std::move(left), std::move(pattern), std::move(escape), negated},
                      op.pos);
        }
        continue;
      }
    }
    if (t.kind != TokenKind::Symbol && t.kind != TokenKind::Word) return left;
    std::optional<BinaryOperator> op = dialect_.binaryOperator(lower(t.text));
    if (!op || op->precedence < minPrecedence) return left;
    chain.deepen(t);
    next();
    ExprPtr right = op->precedence == P::Compare ? quantifiedSubquery() : nullptr;
    if (!right) right = expr(op->precedence + 1);
    left = make(Binary{op->op, std::move(left), std::move(right)}, t.pos);
  }
}

// ALL, ANY or SOME (subquery) after a comparison operator; null when the
// operand is anything else.
ExprPtr Parser::quantifiedSubquery() {
  if (!(atWord("all") || atWord("any") || atWord("some")) || !atSymbol("(", 1) || !atSelectStart(2)) return nullptr;
  const Token &quantifier = next();
  const Token &open = peek();
  ExprPtr query = make(Subquery{parenthesizedSelect()}, open.pos);
  Call call{quantifier.isWord("all") ? "all" : "any", {}};
  call.args.push_back(std::move(query));
  return make(std::move(call), quantifier.pos);
}

ExprPtr Parser::unary() {
  const Token &t = peek();
  Unary::Op op;
  if (t.isSymbol("-")) {
    op = Unary::Op::Neg;
  } else if (t.isSymbol("+")) {
    op = Unary::Op::Plus;
  } else if (t.isSymbol("~")) {
    op = Unary::Op::BitNot;
  } else {
    ExprPtr e = primary();
    while (atWord("collate")) {
      const Token &c = next();
      e = make(Collate{std::move(e), name("collation").text}, c.pos);
    }
    return e;
  }
  next();
  const Nesting nesting(*this, t);
  return make(Unary{op, unary()}, t.pos);
}

// (.. FOR XML PATH(''), TYPE).value('.', 'nvarchar(max)'): the joined text
// read back from the xml value, without its escapes.
void Parser::xmlValue(Select &query) {
  const Token &start = next();
  next();
  expectSymbol("(");
  const Token &path = next();
  if (path.kind != TokenKind::String || path.text != ".") fail(".value() of a path other than '.'", path);
  expectSymbol(",");
  const Token &type = next();
  const std::string wanted = lower(type.text);
  if (type.kind != TokenKind::String || (wanted != "nvarchar(max)" && wanted != "varchar(max)")) {
    fail(".value() as a type other than nvarchar(max) or varchar(max)", type);
  }
  expectSymbol(")");
  if (!query.forXml->type) fail(".value() of FOR XML without TYPE", start);
  query.forXml->valued = true;
}

ExprPtr Parser::literal(const Token &t) {
  switch (t.kind) {
    case TokenKind::Number: return make(Literal{Literal::Kind::Number, t.text, t.literal}, t.pos);
    case TokenKind::String: return make(Literal{Literal::Kind::String, t.text, t.literal, t.national}, t.pos);
    case TokenKind::DateLiteral: {
      std::string canonical = canonicalJetDate(t.text);
      if (canonical.empty()) fail("malformed date literal #" + t.text + "#", t);
      return make(Literal{Literal::Kind::Date, canonical}, t.pos);
    }
    default: unexpected(t);
  }
}

ExprPtr Parser::primary() {
  const Token &t = peek();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::DateLiteral: return literal(next());
    case TokenKind::Parameter: return make(Parameter{next().text}, t.pos);
    case TokenKind::QuotedName: return wordExpr();
    case TokenKind::Word: break;
    case TokenKind::Symbol:
      if (t.isSymbol("(")) {
        next();
        ExprPtr e;
        SelectPtr query;
        if (atSelectStart()) {
          query = select();
        } else {
          e = expr();
        }
        expectSymbol(")");
        if (!query) return e;
        if (query->forXml && atSymbol(".") && atWord("value", 1)) xmlValue(*query);
        return make(Subquery{std::move(query)}, t.pos);
      }
      if (t.isSymbol("*")) return make(Star{}, next().pos);
      unexpected(t);
    case TokenKind::End: unexpected(t);
  }
  std::string w = lower(t.text);
  if (w == "null") return make(Literal{Literal::Kind::Null, "NULL"}, next().pos);
  if (w == "case") return caseExpr(next());
  if (w == "exists") {
    next();
    return make(Exists{parenthesizedSelect()}, t.pos);
  }
  if (dialect_.booleanWords && (w == "true" || w == "false")) {
    next();
    return make(Literal{Literal::Kind::Number, w == "true" ? "-1" : "0"}, t.pos);
  }
  if (w == "current_timestamp") {
    next();
    return make(Call{"getdate", {}}, t.pos);
  }
  if (w == "@@identity") {
    next();
    return make(Call{"@@identity", {}}, t.pos);
  }
  if (w[0] == '@') return make(Variable{next().text}, t.pos);
  if (atSymbol("(", 1)) {
    ExprPtr e = call(next());
    if (atWord("over") && atSymbol("(", 1)) {
      tsqlOnly("OVER", peek());
      auto &c = std::get<Call>(e->node);
      c.over = window();
    }
    return e;
  }
  if (dialect_.reserved.count(w) && !atSymbol(".", 1)) unexpected(t);
  return wordExpr();
}

// A column reference, possibly qualified, or "qualifier.*".
ExprPtr Parser::wordExpr() {
  const Token &start = peek();
  QualifiedName parts;
  const Token &first = next();
  parts.push_back({first.text, first.kind == TokenKind::QuotedName});
  while (atSymbol(".")) {
    next();
    if (atSymbol("*")) {
      next();
      return make(Star{std::move(parts)}, start.pos);
    }
    const Token &part = next();
    if (part.kind != TokenKind::Word && part.kind != TokenKind::QuotedName) unexpected(part);
    parts.push_back({part.text, part.kind == TokenKind::QuotedName});
  }
  return make(Column{std::move(parts)}, start.pos);
}

ExprPtr Parser::call(const Token &nameToken) {
  std::string fn = lower(nameToken.text);
  expectSymbol("(");
  Call c{fn, {}};
  if (fn == "cast") {
    ExprPtr operand = expr();
    expectWord("as");
    c.args.push_back(make(typeName(), nameToken.pos));
    c.args.push_back(std::move(operand));
    expectSymbol(")");
    return make(std::move(c), nameToken.pos);
  }
  if (atSymbol(")")) {
    next();
    return make(std::move(c), nameToken.pos);
  }
  if (atSymbol("*") && atSymbol(")", 1)) {
    next();
    next();
    c.star = true;
    return make(std::move(c), nameToken.pos);
  }
  if (acceptWord("distinct")) {
    c.distinct = true;
  } else {
    acceptWord("all");
  }
  const FunctionRule *rule = dialect_.function(fn);
  // IDENTITY(type [, seed, increment]) of SELECT .. INTO begins with a type too.
  if ((rule && rule->kind == FunctionKind::TypeFirst) || (fn == "identity" && dialect_.id == Dialect::TSql)) {
    const Token &typeStart = peek();
    c.args.push_back(make(typeName(), typeStart.pos));
    if (fn == "identity" && acceptSymbol(")")) return make(std::move(c), nameToken.pos);
    expectSymbol(",");
  }
  for (ExprPtr &arg : exprList()) c.args.push_back(std::move(arg));
  expectSymbol(")");
  return make(std::move(c), nameToken.pos);
}

// OVER ([PARTITION BY ..] [ORDER BY ..]); SQL Server 2005 knows no frames.
std::unique_ptr<Window> Parser::window() {
  expectWord("over");
  expectSymbol("(");
  auto w = std::make_unique<Window>();
  if (acceptWord("partition")) {
    expectWord("by");
    w->partitionBy = exprList();
  }
  if (atWord("order")) w->orderBy = orderBy();
  if (atWord("rows") || atWord("range")) fail("a window frame (ROWS or RANGE) is not supported", peek());
  expectSymbol(")");
  return w;
}

TypeName Parser::typeName() {
  const Token &t = peek();
  if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedName) {
    fail("expected a type name, found '" + t.text + "'", t);
  }
  TypeName type{next().text, {}};
  if (atSymbol("(")) {
    next();
    for (;;) {
      const Token &arg = next();
      if (arg.kind == TokenKind::Number || arg.isWord("max")) {
        type.args.push_back(lower(arg.text));
      } else {
        fail("expected a type length, found '" + arg.text + "'", arg);
      }
      if (!acceptSymbol(",")) break;
    }
    expectSymbol(")");
  }
  return type;
}

std::vector<ExprPtr> Parser::exprList() {
  std::vector<ExprPtr> list;
  list.push_back(expr());
  while (acceptSymbol(",")) list.push_back(expr());
  return list;
}

ExprPtr Parser::caseExpr(const Token &start) {
  Case c;
  if (!atWord("when")) c.operand = expr();
  while (acceptWord("when")) {
    ExprPtr when = expr();
    expectWord("then");
    c.whens.emplace_back(std::move(when), expr());
  }
  if (c.whens.empty()) fail("CASE without WHEN", start);
  if (acceptWord("else")) c.otherwise = expr();
  expectWord("end");
  return make(std::move(c), start.pos);
}

}  // namespace db::translate
