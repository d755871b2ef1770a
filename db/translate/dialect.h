#pragma once

// What differs between T-SQL and Jet SQL, as tables the one parser and the
// rewrites consult. Nothing here knows how to parse.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/translate.h"

namespace db::translate {

// How a source function becomes SQLite (see rewrite_expr.cpp).
enum class FunctionKind {
  Rename,        // target(args...)
  DatePartArg,   // first argument is a date part: target('part', rest...)
  FixedPart,     // target('part', args...) with `part` fixed (Jet hour(d))
  TypeFirst,     // convert(type, x [, style]): the type becomes a text literal
  ConvertTo,     // Jet CStr(x) and kin: convert('type', x)
  RoundConvert,  // Jet CInt/CLng(x): convert('type', t_round_even(x))
  IsNullTest,    // Jet isnull(x): (x IS NULL)
  InStr,         // Jet instr([start,] s, find): charindex(find, s [, start])
  Mid,           // Jet mid(s, start [, n]): substring(s, start, n)
  Nz,            // Jet nz(x [, y]): ifnull(x, y or '')
  Switch,        // Jet switch(c1, v1, c2, v2, ..): CASE WHEN c1 THEN v1 .. END
};

struct FunctionRule {
  FunctionKind kind = FunctionKind::Rename;
  std::string target;   // SQLite / runtime function name
  int minArgs = 0;
  int maxArgs = 0;      // -1: any number
  std::string extra;    // the fixed part or the convert type
};

// The type of a function's result, as the typing pass works it out (typing.h).
enum class ResultType {
  Unknown,           // no conversion is ever written for it
  Named,             // convert('type', x) and kin: the type the first argument names
  Integer,
  Float,
  DateTime,
  Decimal,           // of no known scale
  Text,
  UnicodeText,
  FirstArgument,     // the type of the first argument
  WholeOfFirst,      // floor, ceiling: the first argument's, a decimal losing its decimals
  Sum,               // the first argument's; a sum of bits is a whole number
  Average,           // the first argument's; a decimal keeps at least six decimals
  FirstKnown,        // ifnull(a, b): a's type, or b's when a's is not known
  Highest,           // coalesce: the highest type among the arguments
  HighestOfResults,  // iif(c, a, b): the higher of a's and b's
};

// What the translator knows of a function as the translation writes it: the
// target of a FunctionRule, or a runtime function a rewrite puts in.
struct WrittenFunction {
  ResultType result = ResultType::Unknown;
  // Positions (from 0) of the arguments the function reads as texts: a decimal
  // given there is written out with every decimal of its scale first.
  std::vector<size_t> textArguments;
  bool aggregate = false;  // takes DISTINCT and OVER, and groups the rows
  bool ranking = false;    // exists only over an ordered window
};

// A function by the name the translation writes; nullptr for a function the
// translator never writes.
const WrittenFunction *writtenFunction(std::string_view name);

// How a declared column type becomes an SQLite column type (writer_ddl.cpp).
enum class TypeClass { Text, DateTime, Integer, Real, Exact, Blob, Counter };
struct TypeRule {
  TypeClass cls = TypeClass::Text;
  bool national = false;    // t_fits counts characters instead of GBK bytes
  int defaultLength = 0;    // length check when none is written (0: none)
  std::string sqliteName;   // declared name to write; empty: the name as written
};

struct BinaryOperator {
  ast::BinOp op;
  int precedence;  // higher binds tighter
};

struct DialectInfo {
  Dialect id = Dialect::TSql;
  bool hashIsDate = false;           // Jet #date#; T-SQL #temp names
  bool doubleQuoteIsString = false;  // Jet "text"
  bool aliasAssignment = false;      // T-SQL "select alias = expr"
  bool booleanWords = false;         // Jet true/false
  std::map<std::string, BinaryOperator, std::less<>> operators;  // "+", "&", "mod", ...
  std::map<std::string, FunctionRule, std::less<>> functions;
  std::map<std::string, TypeRule, std::less<>> types;
  std::set<std::string, std::less<>> reserved;  // words that never act as an alias

  const FunctionRule *function(std::string_view lowerName) const;
  const TypeRule *type(std::string_view lowerName) const;
  std::optional<BinaryOperator> binaryOperator(std::string_view lowerText) const;
};

const DialectInfo &dialectInfo(Dialect dialect);

// The canonical date-part name ("year", "quarter", ... "millisecond") of a T-SQL
// keyword or abbreviation or a Jet interval code; nullopt when unknown.
std::optional<std::string> canonicalDatePart(std::string_view word);

// The engine's collation for a SQL Server collation name, in a column's
// declaration or a COLLATE clause: a case-sensitive ("_CS") or binary ("_BIN",
// "_BIN2") one compares bytes (TSQLBIN), every other one as TSQL; both pass
// over trailing blanks, as SQL Server does under every collation.
std::string engineCollation(std::string_view sqlServerName);

// Precedence levels shared by both dialects.
namespace precedence {
// Access binds Mod below \ and \ below * and /: 7 Mod 4 * 2 is 7 Mod 8.
constexpr int Or = 1, And = 2, Not = 3, Compare = 4, JetConcat = 5, Additive = 6, JetMod = 7,
              JetIntegerDivide = 8, Multiplicative = 9, Unary = 10;
}

}  // namespace db::translate
