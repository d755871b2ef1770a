// Comparisons: a text compared with a number, a number with a date-time, and
// the collation that makes date-times compare as instants.

#include "db/embedded/collation_names.h"
#include "db/translate/typer.h"

namespace db::translate::typing {

using namespace ast;
using Kind = SqlType::Kind;

void Typer::comparePair(ExprPtr &left, ExprPtr &right, const Scope *scope) {
  convertTextToNumber(left, right, scope);
  convertNumberToDateTime(left, right, scope);
  collateDateTimes(left, right, scope);
}

// A number compared with a datetime is a count of days from 1900-01-01,
// where SQLite would compare the date-time's text with the number.
void Typer::convertNumberToDateTime(ExprPtr &a, ExprPtr &b, const Scope *scope) {
  if (!tsql_) return;
  const SqlType ta = typeOf(a, scope), tb = typeOf(b, scope);
  if (ta.kind == Kind::DateTime && tb.numeric()) wrapInConversion(b, "convert", "datetime");
  if (tb.kind == Kind::DateTime && ta.numeric()) wrapInConversion(a, "convert", "datetime");
}

// T-SQL converts the text side of a comparison with a number (or a bit) to
// that number's type: '10' < 9 is false, flag = 'TRUE' reads the flag.
void Typer::convertTextToNumber(ExprPtr &a, ExprPtr &b, const Scope *scope) {
  if (!tsql_) return;
  convertTextToNumber(a, typeOf(a, scope), b, typeOf(b, scope));
}

void Typer::convertTextToNumber(ExprPtr &a, const SqlType &ta, ExprPtr &b, const SqlType &tb) {
  if (ta.kind == Kind::Text && tb.numeric()) wrapInConversion(a, "t_number", comparedNumberType(tb));
  if (tb.kind == Kind::Text && ta.numeric()) wrapInConversion(b, "t_number", comparedNumberType(ta));
}

std::string Typer::comparedNumberType(const SqlType &t) {
  if (t.kind == Kind::Bit) return "bit";
  if (t.kind == Kind::Integer) return "bigint";
  if (t.kind == Kind::Money) return "money";
  return "float";
}

// x IN (SELECT y ..) compares x = y for each row, with the same conversion:
// a text operand takes the type of the query's column (the highest of a
// UNION's members), a numeric one converts each member's text item.
void Typer::convertTextToNumber(ExprPtr &operand, Select &query, const Scope *scope) {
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
bool Typer::columnOf(Select &query, const Scope *scope, SqlType &column,
              std::vector<std::pair<ExprPtr *, SqlType>> *items) {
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
void Typer::collateDateTimes(ExprPtr &a, ExprPtr &b, const Scope *scope) {
  if (!comparesInstants(a, b, scope)) return;
  if (isBareColumn(a) ? typeOf(a, scope).kind == Kind::DateTime
                      : isBareColumn(b) && typeOf(b, scope).kind == Kind::DateTime) {
    return;
  }
  wrapInCollation(b, embedded::collationName(embedded::Collation::DateTime));
}

bool Typer::comparesInstants(const ExprPtr &a, const ExprPtr &b, const Scope *scope) const {
  SqlType ta = typeOf(a, scope), tb = typeOf(b, scope);
  if (ta.kind != Kind::DateTime && tb.kind != Kind::DateTime) return false;
  if (ta.numeric() || tb.numeric() || isCollated(a) || isCollated(b)) return false;
  return !isNullLiteral(a) && !isNullLiteral(b);
}

// SQLite compares the items of an IN list, and the rows of an IN query,
// under the operand's collation alone, so the operand itself is put under
// date-time order: a day written as text must find that day stored with a
// time of midnight.
void Typer::collateDateTimes(In &in, const Scope *scope) {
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

}  // namespace db::translate::typing
