// Functions: T-SQL and Jet names onto SQLite built-ins and the runtime's
// functions, with their arguments in the runtime's forms.

#include "cases.h"
#include "db/translate/dialect.h"

namespace db::translate::test {
namespace {

constexpr Dialect T = Dialect::TSql;
constexpr Dialect J = Dialect::Jet;

TEST(TranslateFunctions, SharedNamesPassThrough) {
  std::vector<Case> both = {
      {"select getdate(), year(d), month(d), day(d), isdate(s), left(s, 2), right(s, 2)",
       // SQLite reads a bare left( or right( as a join
       "SELECT getdate(), year(d), month(d), day(d), isdate(s), \"left\"(s, 2), \"right\"(s, 2)"},
      {"select ltrim(s), rtrim(s), upper(s), lower(s), abs(x)", "SELECT ltrim(s), rtrim(s), upper(s), lower(s), abs(x)"},
      {"select floor(x), ceiling(x), replace(s, 'a', 'b'), iif(a > 1, 'x', 'y'), space(2)",
       "SELECT floor(x), ceiling(x), replace(s, 'a', 'b'), iif(a > 1, 'x', 'y'), space(2)"},
      {"select coalesce(a, b, c), nullif(a, 0), min(a), max(a), sum(a), count(a)",
       "SELECT coalesce(a, b, c), nullif(a, 0), min(a), max(a), sum(a), count(a)"},
      {"select @@identity", "SELECT last_insert_rowid()"},
      {"SELECT GETDATE(), Year(d)", "SELECT getdate(), year(d)"},
  };
  expectCases(T, both);
  expectCases(J, both);
  // T-SQL's avg of whole numbers is whole; Jet's is a Double, as SQLite's avg.
  expectCases(T, {{"select avg(a)", "SELECT t_avg(a)"}});
  expectCases(J, {{"select avg(a)", "SELECT avg(a)"}});
  // Access's Round takes at most two arguments and rounds a half to the even digit.
  expectCases(T, {{"select round(x, 2), round(x, 2, 1)", "SELECT round(x, 2), round(x, 2, 1)"}});
  expectCases(J, {{"select Round(x, 2), Round(x), Fix(x)", "SELECT t_jet_round(x, 2), t_jet_round(x), t_jet_fix(x)"}});
}

TEST(TranslateFunctions, TSqlFunctions) {
  expectCases(T, {
      {"select isnull(sum(je),0), isnull(x,'')", "SELECT ifnull(sum(je), 0), ifnull(x, '')"},
      {"select str(x), str(x, 10, 2), len(s), charindex('a', s), charindex('a', s, 3)",
       "SELECT str(x), str(x, 10, 2), len(s), charindex('a', s), charindex('a', s, 3)"},
      {"select substring(s, 1, 2), replicate('a', 2), scope_identity(), current_timestamp",
       "SELECT substring(s, 1, 2), replicate('a', 2), last_insert_rowid(), getdate()"},
      {"select convert(varchar(10), rzrq, 120), convert(money, x), convert(int, x)",
       "SELECT convert('varchar(10)', rzrq, 120), convert('money', x), convert('int', x)"},
      {"select cast(x as money), cast(x as decimal(18, 2)), cast(x as nvarchar(max)), "
       "cast(x AS DateTime)",
       "SELECT convert('money', x), convert('decimal(18,2)', x), convert('nvarchar(max)', x), "
       "convert('datetime', x)"},
  });
}

TEST(TranslateFunctions, TSqlDatePartKeywords) {
  struct Part {
    const char *keyword;
    const char *canonical;
  };
  const Part parts[] = {
      {"year", "year"},       {"yy", "year"},          {"yyyy", "year"},
      {"quarter", "quarter"}, {"qq", "quarter"},       {"q", "quarter"},
      {"month", "month"},     {"mm", "month"},         {"m", "month"},
      {"dayofyear", "dayofyear"}, {"dy", "dayofyear"}, {"y", "dayofyear"},
      {"day", "day"},         {"dd", "day"},           {"d", "day"},
      {"week", "week"},       {"wk", "week"},          {"ww", "week"},
      {"weekday", "weekday"}, {"dw", "weekday"},       {"hour", "hour"},
      {"hh", "hour"},         {"minute", "minute"},    {"mi", "minute"},
      {"n", "minute"},        {"second", "second"},    {"ss", "second"},
      {"s", "second"},        {"millisecond", "millisecond"}, {"ms", "millisecond"},
  };
  for (const Part &p : parts) {
    std::string k = p.keyword, c = p.canonical;
    expectCases(T, {
        {("select datediff(" + k + ", a, b)").c_str(),
         ("SELECT datediff('" + c + "', a, b)").c_str()},
        {("select dateadd(" + k + ", 2, d), datepart(" + k + ", d)").c_str(),
         ("SELECT dateadd('" + c + "', 2, d), datepart('" + c + "', d)").c_str()},
    });
  }
  expectCases(T, {{"select '' as bzsm,* from yhlog where datediff(second, worktime, getdate()) "
                   "between -20 and 20",
                   "SELECT '' AS bzsm, * FROM yhlog WHERE datediff('second', worktime, "
                   "getdate()) BETWEEN -20 AND 20"}});
}

TEST(TranslateFunctions, JetFunctions) {
  expectCases(J, {
      {"select sum(iif(isnull(isGZ),1, isGZ)), isnull(a) from t",
       "SELECT sum(iif(isGZ IS NULL, 1, isGZ)), -(a IS NULL) FROM t"},
      {"select iif(isnull(a) or b = 1, 0, a) from t",
       "SELECT iif(a IS NULL OR b = 1, 0, a) FROM t"},
      {"select nz(x), nz(x, 0), now(), date()",
       "SELECT ifnull(x, ''), ifnull(x, 0), getdate(), t_today()"},
      {"select len(s), instr(s, 'x'), instr(2, s, 'x'), mid(s, 2), mid(s, 2, 3)",
       "SELECT length(s), charindex('x', s), charindex('x', s, 2), substring(s, 2, "
       "2147483647), substring(s, 2, 3)"},
      {"select format(d, 'yyyy-mm-dd'), val('12'), ucase(s), lcase(s), trim(s), int(x)",
       "SELECT t_format(d, 'yyyy-mm-dd'), t_val('12'), upper(s), lower(s), trim(s), floor(x)"},
      {"select cstr(x), cdbl(x), ccur(x), cdate(x), cint(x), clng(x)",
       "SELECT convert('nvarchar(4000)', x), convert('float', x), convert('money', x), "
       "convert('datetime', x), convert('int', t_round_even(x)), convert('int', t_round_even(x))"},
      {"select hour(d), minute(d), second(d), weekday(d)",
       "SELECT datepart('hour', d), datepart('minute', d), datepart('second', d), "
       "datepart('weekday', d)"},
  });
}

TEST(TranslateFunctions, JetIntervalCodes) {
  struct Part {
    const char *code;
    const char *canonical;
  };
  const Part parts[] = {{"yyyy", "year"}, {"q", "quarter"}, {"m", "month"}, {"y", "dayofyear"},
                        {"d", "day"},     {"w", "weekday"}, {"ww", "week"}, {"h", "hour"},
                        {"n", "minute"},  {"s", "second"}};
  for (const Part &p : parts) {
    std::string k = p.code, c = p.canonical;
    // DateDiff's "w" counts whole weeks, not weekdays
    const std::string difference =
        k == "w" ? "t_jet_intdiv(datediff('day', a, b), 7)" : "datediff('" + c + "', a, b)";
    expectCases(J, {{("select datediff('" + k + "', a, b), dateadd(\"" + k + "\", 1, d), datepart('" +
                      k + "', d)").c_str(),
                     ("SELECT " + difference + ", dateadd('" + c + "', 1, d), datepart('" + c + "', d)").c_str()}});
  }
}

// A function without a typing would leave its result of no known type, and the
// conversions SQL Server makes around it would go unwritten without a word.
TEST(TranslateFunctions, EveryFunctionOfEitherDialectIsKnownAsWritten) {
  for (Dialect dialect : {T, J}) {
    for (const auto &[name, rule] : dialectInfo(dialect).functions) {
      if (rule.target.empty()) continue;  // written as an expression, not a call
      EXPECT_NE(writtenFunction(rule.target), nullptr) << name << " -> " << rule.target;
    }
  }
}

}  // namespace
}  // namespace db::translate::test
