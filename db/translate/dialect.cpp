/*
 * Builds the lookup tables that tell the translator how T-SQL and Jet SQL name functions,
 * operators and types, and what each becomes in what the engine runs. Each dialect starts from
 * shared helpers and then assigns its own entries; a later assignment to the same key wins. For
 * example, T-SQL's avg replaces the common one and Jet's round replaces the common round.
 * dialectInfo builds the two tables once, as function-local statics, and the member lookups return
 * null or nullopt for names they do not hold. A separate table records, for each function name the
 * translation may write, its result type and which of its arguments are text.
 */
#include "db/translate/dialect.h"

#include <initializer_list>

#include "db/embedded/collation_names.h"
#include "db/translate/tokenizer.h"

namespace db::translate {

namespace {

using ast::BinOp;
using FK = FunctionKind;
namespace P = precedence;

// Functions both dialects write under the same name and meaning.
void addCommonFunctions(DialectInfo &d) {
  auto &f = d.functions;
  // Each rule gives, in order, its kind, the name written, the fewest and most arguments (lo, hi)
  // and a fixed extra text. Here the name is kept as it is.
  auto same = [&](const char *name, int lo, int hi) {
    f[name] = {FK::Rename, name, lo, hi, {}};
  };
  for (const char *aggregate : {"count", "sum", "avg", "min", "max"}) same(aggregate, 1, 1);
  same("getdate", 0, 0);
  same("year", 1, 1);
  same("month", 1, 1);
  same("day", 1, 1);
  same("isdate", 1, 1);
  same("left", 2, 2);
  same("right", 2, 2);
  same("ltrim", 1, 1);
  same("rtrim", 1, 1);
  same("upper", 1, 1);
  same("lower", 1, 1);
  same("abs", 1, 1);
  same("round", 2, 3);
  same("floor", 1, 1);
  same("ceiling", 1, 1);
  same("replace", 3, 3);
  same("iif", 3, 3);
  same("coalesce", 2, -1);
  same("nullif", 2, 2);
  same("space", 1, 1);
  same("exp", 1, 1);
  same("log", 1, 1);
  f["cast"] = {FK::TypeFirst, "convert", 2, 2, {}};
  // The variable is looked up like a function with no arguments and becomes SQLite's
  // last_insert_rowid(), as scope_identity does for T-SQL.
  f["@@identity"] = {FK::Rename, "last_insert_rowid", 0, 0, {}};
  f["datediff"] = {FK::DatePartArg, "datediff", 3, 3, {}};
  f["dateadd"] = {FK::DatePartArg, "dateadd", 3, 3, {}};
  f["datepart"] = {FK::DatePartArg, "datepart", 2, 2, {}};
}

void addTSqlFunctions(DialectInfo &d) {
  auto &f = d.functions;
  f["isnull"] = {FK::Rename, "ifnull", 2, 2, {}};
  // buildTSql runs this after addCommonFunctions, so this entry replaces the common avg and T-SQL
  // averages are written as t_avg.
  f["avg"] = {FK::Rename, "t_avg", 1, 1, {}};
  f["convert"] = {FK::TypeFirst, "convert", 2, 3, {}};
  f["str"] = {FK::Rename, "str", 1, 3, {}};
  f["len"] = {FK::Rename, "len", 1, 1, {}};
  f["charindex"] = {FK::Rename, "charindex", 2, 3, {}};
  f["substring"] = {FK::Rename, "substring", 3, 3, {}};
  f["replicate"] = {FK::Rename, "replicate", 2, 2, {}};
  f["scope_identity"] = {FK::Rename, "last_insert_rowid", 0, 0, {}};
  f["ident_current"] = {FK::Rename, "t_ident_current", 1, 1, {}};
  f["object_id"] = {FK::Rename, "t_object_id", 1, 2, {}};
  f["datalength"] = {FK::Rename, "datalength", 1, 1, {}};
  f["datename"] = {FK::DatePartArg, "datename", 2, 2, {}};
  for (const char *ranking : {"row_number", "rank", "dense_rank"}) f[ranking] = {FK::Rename, ranking, 0, 0, {}};
  f["ntile"] = {FK::Rename, "ntile", 1, 1, {}};
  for (const char *name : {"ascii", "char", "nchar", "unicode", "reverse", "sign", "sqrt", "square", "log10", "sin",
                           "cos", "tan", "cot", "asin", "acos", "atan", "isnumeric"}) {
    f[name] = {FK::Rename, name, 1, 1, {}};
  }
  f["patindex"] = {FK::Rename, "patindex", 2, 2, {}};
  f["stuff"] = {FK::Rename, "stuff", 4, 4, {}};
  f["quotename"] = {FK::Rename, "quotename", 1, 2, {}};
  f["power"] = {FK::Rename, "power", 2, 2, {}};
  f["atn2"] = {FK::Rename, "atn2", 2, 2, {}};
  f["pi"] = {FK::Rename, "pi", 0, 0, {}};
  f["soundex"] = {FK::Rename, "soundex", 1, 1, {}};
  f["difference"] = {FK::Rename, "difference", 2, 2, {}};
}

void addJetFunctions(DialectInfo &d) {
  auto &f = d.functions;
  f["isnull"] = {FK::IsNullTest, {}, 1, 1, {}};
  // Nz accepts one argument, while SQLite's ifnull needs exactly two, so Nz cannot be a plain
  // Rename and has its own kind.
  f["nz"] = {FK::Nz, "ifnull", 1, 2, {}};
  f["switch"] = {FK::Switch, {}, 2, -1, {}};
  f["string"] = {FK::Rename, "t_jet_string", 2, 2, {}};
  f["dateserial"] = {FK::Rename, "t_jet_dateserial", 3, 3, {}};
  f["timeserial"] = {FK::Rename, "t_jet_timeserial", 3, 3, {}};
  f["now"] = {FK::Rename, "getdate", 0, 0, {}};
  f["date"] = {FK::Rename, "t_today", 0, 0, {}};
  f["len"] = {FK::Rename, "length", 1, 1, {}};
  // InStr and Mid have kinds of their own rather than Rename, because their argument counts differ
  // from charindex and substring (substring takes exactly 3, Mid 2 or 3).
  f["instr"] = {FK::InStr, "charindex", 2, 3, {}};
  f["mid"] = {FK::Mid, "substring", 2, 3, {}};
  f["format"] = {FK::Rename, "t_format", 2, 2, {}};
  f["val"] = {FK::Rename, "t_val", 1, 1, {}};
  f["ucase"] = {FK::Rename, "upper", 1, 1, {}};
  f["lcase"] = {FK::Rename, "lower", 1, 1, {}};
  f["trim"] = {FK::Rename, "trim", 1, 1, {}};
  f["int"] = {FK::Rename, "floor", 1, 1, {}};
  f["fix"] = {FK::Rename, "t_jet_fix", 1, 1, {}};
  // This replaces the common round, which took 2 or 3 arguments, with t_jet_round taking 1 or 2.
  f["round"] = {FK::Rename, "t_jet_round", 1, 2, {}};
  f["chr"] = {FK::Rename, "char", 1, 1, {}};
  f["asc"] = {FK::Rename, "t_jet_asc", 1, 1, {}};
  f["sgn"] = {FK::Rename, "sign", 1, 1, {}};
  f["sqr"] = {FK::Rename, "sqrt", 1, 1, {}};
  f["strreverse"] = {FK::Rename, "reverse", 1, 1, {}};
  for (const char *name : {"sin", "cos", "tan"}) f[name] = {FK::Rename, name, 1, 1, {}};
  f["atn"] = {FK::Rename, "atan", 1, 1, {}};
  // FixedPart rules take one argument and carry the date part as fixed text. For example, Hour(d)
  // is written as a datepart call with "hour".
  f["hour"] = {FK::FixedPart, "datepart", 1, 1, "hour"};
  f["minute"] = {FK::FixedPart, "datepart", 1, 1, "minute"};
  f["second"] = {FK::FixedPart, "datepart", 1, 1, "second"};
  f["weekday"] = {FK::FixedPart, "datepart", 1, 1, "weekday"};
  // ConvertTo rules take one argument and convert it to the type text in the last field. cint and
  // clng instead use RoundConvert, both to int.
  f["cstr"] = {FK::ConvertTo, "convert", 1, 1, "nvarchar(4000)"};
  f["cdbl"] = {FK::ConvertTo, "convert", 1, 1, "float"};
  f["csng"] = {FK::ConvertTo, "convert", 1, 1, "real"};
  f["ccur"] = {FK::ConvertTo, "convert", 1, 1, "money"};
  f["cdate"] = {FK::ConvertTo, "convert", 1, 1, "datetime"};
  f["cint"] = {FK::RoundConvert, "convert", 1, 1, "int"};
  f["clng"] = {FK::RoundConvert, "convert", 1, 1, "int"};
}

void addOperators(DialectInfo &d) {
  auto &o = d.operators;
  // Each entry maps the operator's lower-case text to its BinOp and precedence level.
  o["or"] = {BinOp::Or, P::Or};
  o["and"] = {BinOp::And, P::And};
  // Every comparison is first entered as Eq at comparison precedence, and the lines below then
  // correct the operator only. "!<" (not less) is Ge and "!>" (not greater) is Le.
  for (const char *cmp : {"=", "<>", "!=", "<", "<=", ">", ">=", "!<", "!>"}) {
    o[cmp] = {BinOp::Eq, P::Compare};
  }
  o["<>"].op = BinOp::Ne;
  o["!="].op = BinOp::Ne;
  o["<"].op = BinOp::Lt;
  o["<="].op = BinOp::Le;
  o["!>"].op = BinOp::Le;
  o[">"].op = BinOp::Gt;
  o[">="].op = BinOp::Ge;
  o["!<"].op = BinOp::Ge;
  o["+"] = {BinOp::Add, P::Additive};
  o["-"] = {BinOp::Sub, P::Additive};
  o["*"] = {BinOp::Mul, P::Multiplicative};
  o["/"] = {BinOp::Div, P::Multiplicative};
}

void addTypes(DialectInfo &d, bool jet) {
  auto &t = d.types;
  using TC = TypeClass;
  // Under Jet, char and varchar get true and 255 in the second and third fields, where T-SQL has
  // false and 1, the values nchar has in both. text gets 255 only under Jet.
  t["char"] = {TC::Text, jet, jet ? 255 : 1, {}};
  t["varchar"] = {TC::Text, jet, jet ? 255 : 1, {}};
  t["nchar"] = {TC::Text, true, 1, {}};
  t["nvarchar"] = {TC::Text, true, 1, {}};
  t["text"] = {TC::Text, true, jet ? 255 : 0, {}};
  t["ntext"] = {TC::Text, true, 0, {}};
  for (const char *n : {"datetime", "smalldatetime", "date", "time"}) {
    // All four date and time types share one rule, with DATETIME as the type text.
    t[n] = {TC::DateTime, false, 0, "DATETIME"};
  }
  for (const char *n : {"int", "integer", "bigint", "smallint", "tinyint"}) {
    t[n] = {TC::Integer, false, 0, {}};
  }
  t["bit"] = {TC::Integer, false, 0, "INTEGER"};
  t["float"] = {TC::Real, false, 0, "REAL"};
  t["real"] = {TC::Real, false, 0, "REAL"};
  for (const char *n : {"money", "smallmoney", "decimal", "numeric"}) {
    t[n] = {TC::Exact, false, 0, {}};
  }
  t["uniqueidentifier"] = {TC::Text, false, 0, {}};
  for (const char *n : {"image", "binary", "varbinary"}) t[n] = {TC::Blob, false, 0, "BLOB"};
  if (jet) {
    for (const char *n : {"memo", "longtext", "longchar", "note"}) t[n] = {TC::Text, true, 0, {}};
    t["string"] = {TC::Text, true, 255, {}};
    for (const char *n : {"long", "short", "byte", "yesno", "logical", "counter"}) {
      t[n] = {TC::Integer, false, 0, "INTEGER"};
    }
    // The loop above gives counter the Integer class; this line replaces that with Counter.
    t["counter"] = {TC::Counter, false, 0, {}};
    t["autoincrement"] = {TC::Counter, false, 0, {}};
    t["single"] = {TC::Real, false, 0, "REAL"};
    t["double"] = {TC::Real, false, 0, "REAL"};
    t["currency"] = {TC::Exact, false, 0, "MONEY"};
    t["longbinary"] = {TC::Blob, false, 0, "BLOB"};
    t["oleobject"] = {TC::Blob, false, 0, "BLOB"};
  }
}

// A std::less<> set, so a std::string_view can be looked up without building a string. Both
// dialects copy this set, and T-SQL adds "for".
const std::set<std::string, std::less<>> kReserved = {
    "select", "from",   "where", "group",  "order",    "having",  "union",  "except",
    "intersect", "join", "inner", "left",  "right",    "full",    "outer",  "cross",
    "on",     "and",    "or",    "not",    "as",       "into",    "values", "set",
    "top",    "distinct", "all", "case",   "when",     "then",    "else",   "end",
    "in",     "is",     "null",  "like",   "between",  "exists",  "by",     "insert",
    "update", "delete", "create", "alter", "drop",     "table",   "index",  "with",
    "collate", "distinctrow", "pivot", "unpivot", "option"};

DialectInfo buildTSql() {
  DialectInfo d;
  d.id = Dialect::TSql;
  d.aliasAssignment = true;
  addOperators(d);
  d.operators["%"] = {BinOp::Mod, P::Multiplicative};
  d.operators["&"] = {BinOp::BitAnd, P::Additive};
  d.operators["|"] = {BinOp::BitOr, P::Additive};
  d.operators["^"] = {BinOp::BitXor, P::Additive};
  addCommonFunctions(d);
  addTSqlFunctions(d);
  addTypes(d, false);
  d.reserved = kReserved;
  d.reserved.insert("for");  // FOR XML after a table or column; Jet has no such word
  return d;
}

DialectInfo buildJet() {
  DialectInfo d;
  d.id = Dialect::Jet;
  d.hashIsDate = true;
  d.doubleQuoteIsString = true;
  d.booleanWords = true;
  addOperators(d);
  d.operators["&"] = {BinOp::Concat, P::JetConcat};
  d.operators["mod"] = {BinOp::Mod, P::JetMod};
  d.operators["\\"] = {BinOp::IntDiv, P::JetIntegerDivide};
  // Jet's xor shares the precedence of or.
  d.operators["xor"] = {BinOp::BitXor, P::Or};
  addCommonFunctions(d);
  addJetFunctions(d);
  addTypes(d, true);
  d.reserved = kReserved;
  return d;
}

// Each function the translation may write, once. The text arguments matter to
// T-SQL only: there a decimal given to them shows every decimal of its scale.
const std::map<std::string, WrittenFunction, std::less<>> &writtenFunctions() {
  using R = ResultType;
  // The map is built once by an immediately invoked lambda. The initialization of a function-local
  // static runs once even if several threads call at the same time.
  static const std::map<std::string, WrittenFunction, std::less<>> functions = [] {
    std::map<std::string, WrittenFunction, std::less<>> f;
    // The text arguments are zero-based positions. For example, stuff(s, start, length, insert)
    // lists {0, 3}, its two string arguments, and replace lists all three of its arguments.
    auto add = [&](R result, std::initializer_list<const char *> names, std::vector<size_t> textArguments = {}) {
      for (const char *name : names) f[name] = {result, textArguments};
    };
    auto aggregate = [&](R result, std::initializer_list<const char *> names) {
      for (const char *name : names) f[name] = {result, {}, true};
    };
    aggregate(R::Integer, {"count"});
    aggregate(R::Sum, {"sum"});
    aggregate(R::Average, {"avg", "t_avg"});
    aggregate(R::FirstArgument, {"min", "max"});
    for (const char *name : {"row_number", "rank", "dense_rank", "ntile"}) f[name] = {R::Integer, {}, false, true};
    add(R::Named, {"convert", "t_store", "t_number_text"});
    add(R::Integer, {"datediff", "datepart", "year", "month", "day", "last_insert_rowid", "isdate", "t_datalength",
                     "isnumeric", "t_object_id"});
    add(R::Integer, {"len", "length", "ascii", "unicode"}, {0});
    add(R::Integer, {"charindex"}, {0, 1});
    add(R::Integer, {"patindex"}, {1});
    add(R::Integer, {"difference"}, {0, 1});
    add(R::Float, {"sqrt", "square", "exp", "log", "log10", "pi", "sin", "cos", "tan", "cot", "asin", "acos", "atan",
                   "atn2", "t_float_add", "t_float_sub", "t_float_mul", "t_float_div"});
    add(R::DateTime, {"getdate", "dateadd", "t_today", "t_jet_dateserial", "t_jet_timeserial", "t_datetime_add"});
    add(R::Decimal, {"t_decimal"});
    add(R::Text, {"space", "str", "t_format", "t_concat", "char", "t_decimal_text"});
    add(R::Text, {"left", "right", "substring", "upper", "lower", "ltrim", "rtrim", "trim", "replicate", "reverse",
                  "quotename"},
        {0});
    add(R::Text, {"replace"}, {0, 1, 2});
    add(R::Text, {"soundex"}, {0});
    add(R::Text, {"stuff"}, {0, 3});
    add(R::UnicodeText, {"nchar"});
    add(R::FirstArgument, {"abs", "round", "nullif", "sign", "power"});
    add(R::WholeOfFirst, {"floor", "ceiling"});
    add(R::FirstKnown, {"ifnull"});
    add(R::Highest, {"coalesce"});
    add(R::HighestOfResults, {"iif"});
    add(R::Unknown, {"datalength", "datename", "t_ident_current", "t_jet_string", "t_val", "t_jet_fix",
                     "t_jet_round", "t_jet_asc"});
    return f;
  }();
  return functions;
}

}  // namespace

// The pointer refers into the static map, so it stays valid for the rest of the program. Names are
// matched exactly, with no lowering, and an unknown name gives null.
const WrittenFunction *writtenFunction(std::string_view name) {
  const auto &functions = writtenFunctions();
  auto it = functions.find(name);
  return it == functions.end() ? nullptr : &it->second;
}

// No lowering is done here; the keys are stored in lower case, so the caller must pass a
// lower-case name.
const FunctionRule *DialectInfo::function(std::string_view lowerName) const {
  auto it = functions.find(lowerName);
  return it == functions.end() ? nullptr : &it->second;
}

const TypeRule *DialectInfo::type(std::string_view lowerName) const {
  auto it = types.find(lowerName);
  return it == types.end() ? nullptr : &it->second;
}

// The rule is returned by value, so the caller gets its own copy of the operator and precedence.
std::optional<BinaryOperator> DialectInfo::binaryOperator(std::string_view lowerText) const {
  auto it = operators.find(lowerText);
  if (it == operators.end()) return std::nullopt;
  return it->second;
}

// Both tables are built on the first call for either dialect. Every dialect other than Jet gets
// the T-SQL table.
const DialectInfo &dialectInfo(Dialect dialect) {
  static const DialectInfo tsql = buildTSql();
  static const DialectInfo jet = buildJet();
  return dialect == Dialect::Jet ? jet : tsql;
}

// The word is lowered before the lookup, so "YY", "yyyy" and "Year" all give "year". Note that "m"
// means month, "n" minute, "y" dayofyear and "w" weekday. A word missing from the table gives
// nullopt.
std::optional<std::string> canonicalDatePart(std::string_view word) {
  static const std::map<std::string, std::string, std::less<>> parts = {
      {"year", "year"},          {"yy", "year"},           {"yyyy", "year"},
      {"quarter", "quarter"},    {"qq", "quarter"},        {"q", "quarter"},
      {"month", "month"},        {"mm", "month"},          {"m", "month"},
      {"dayofyear", "dayofyear"}, {"dy", "dayofyear"},     {"y", "dayofyear"},
      {"day", "day"},            {"dd", "day"},            {"d", "day"},
      {"week", "week"},          {"wk", "week"},           {"ww", "week"},
      {"weekday", "weekday"},    {"dw", "weekday"},        {"w", "weekday"},
      {"hour", "hour"},          {"hh", "hour"},           {"h", "hour"},
      {"minute", "minute"},      {"mi", "minute"},         {"n", "minute"},
      {"second", "second"},      {"ss", "second"},         {"s", "second"},
      {"millisecond", "millisecond"}, {"ms", "millisecond"}};
  auto it = parts.find(lower(word));
  if (it == parts.end()) return std::nullopt;
  return it->second;
}

std::string engineCollation(std::string_view sqlServerName) {
  const std::string name = lower(sqlServerName);
  // For example, "Latin1_General_CS_AS" lowers to a name containing "_cs", so it maps to the byte
  // collation; any name with neither "_cs" nor "_bin" maps to the text collation.
  const bool exact = name.find("_cs") != std::string::npos || name.find("_bin") != std::string::npos;
  return embedded::collationName(exact ? embedded::Collation::Bytes : embedded::Collation::Text);
}

}  // namespace db::translate
