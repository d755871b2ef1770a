// Statements whose answer SQL Server (or Access) documents, one table per rule:
// each case names the page of the documentation its answer comes from. The
// engine gives that answer, or stops the statement with an error naming what
// failed; never a different figure.

#include <gtest/gtest.h>

#include <QDateTime>

#include "db/core/error.h"
#include "statement_cases.h"
#include "temp_database.h"

using db::Dialect;

namespace {

// One row of a table of answer cases; its source is given to SCOPED_TRACE, so a failure names the
// documentation page whose rule broke.
struct Documented {
  // Sent through select; only the first column of the first row is compared.
  const char *sql;
  // The first field as text, nullptr for NULL: a decimal's value, the trailing
  // zeros of its scale being the grid's to show.
  const char *expected;
  const char *source;    // where the documentation gives that answer
};

// A statement that must be refused rather than answered; named need only appear somewhere in the
// error text.
struct DocumentedError {
  const char *sql;
  const char *named;  // a part of the error's text
  const char *source;
};

// Each test gets a fresh TempDatabase holding table t with two rows, and two connections to it,
// TSql and Jet, so the Access cases read the same rows the SQL Server cases do.
class DocumentedAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Jet connection is opened first; run defaults to TSql, so t is created and filled through
    // the SQL Server dialect.
    jet_ = db.connect(Dialect::Jet);
    run("create table t (id int primary key, i int, je money, d decimal(10,2), f float, s varchar(10), "
        "dt datetime, dt2 datetime)");
    // Row 1 feeds the worked figures: d 10.50 % 4 = 2.5, je 10.75 % 4 = 2.75, f 0.1 for the float
    // sums, and dt2 is one day and 6.5 hours past 1900-01-01, so dt + dt2 lands on 2024-03-02
    // 16:30.
    run("insert into t values (1, null, 10.75, 10.50, 0.1, '12', '2024-03-01 10:00', '1900-01-02 06:30')");
    // Row 2 cancels row 1's decimal, so sum(d) and avg(d) are 0; its i of 7 is the only non-null
    // i, and its s 'x' is the text that no number can be made from.
    run("insert into t values (2, 7, 3, -10.50, 0.2, 'x', '2024-03-01', '1900-01-01')");
  }

  // Any dialect other than TSql goes to the Jet connection.
  db::Connection &connection(Dialect dialect) { return dialect == Dialect::TSql ? db.connection() : *jet_; }
  int run(const char *sql, Dialect dialect = Dialect::TSql) {
    return connection(dialect).execute(QString::fromUtf8(sql));
  }
  // Reads the first field. A date comes out in one fixed pattern rather than QVariant's own form,
  // a NULL as a marker, and every other value by QVariant::toString.
  std::string text(const char *sql, Dialect dialect) {
    const QVariant v = connection(dialect).select(QString::fromUtf8(sql)).field(0, 0).value();
    if (v.isNull()) return "<null>";
    if (v.typeId() == QMetaType::QDateTime) {
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
    }
    return v.toString().toStdString();
  }
  // Cases go one at a time so that each SCOPED_TRACE carries only its own source; statement_cases
  // does the comparing.
  void expectAnswers(const std::vector<Documented> &cases, Dialect dialect = Dialect::TSql) {
    for (const Documented &c : cases) {
      SCOPED_TRACE(c.source);
      statement_cases::expectAnswers({{c.sql, c.expected}}, [&](const char *sql) { return text(sql, dialect); });
    }
  }
  // Each statement goes through select, and statement_cases::expectRefused checks that it fails
  // with c.named in the message.
  void expectErrors(const std::vector<DocumentedError> &cases, Dialect dialect = Dialect::TSql) {
    for (const DocumentedError &c : cases) {
      SCOPED_TRACE(c.source);
      statement_cases::expectRefused(c.sql, c.named,
                                     [&](const char *sql) { connection(dialect).select(QString::fromUtf8(sql)); });
    }
  }

  TempDatabase db;
  // The second connection, owned by the fixture and dropped with it.
  std::unique_ptr<db::Connection> jet_;
};

// Documentation page titles, used only as trace labels and shared by several tests.
constexpr const char *kModulo = "% (Modulus) (Transact-SQL)";
constexpr const char *kCast = "CAST and CONVERT (Transact-SQL)";
constexpr const char *kFloat = "float and real (Transact-SQL)";
constexpr const char *kAdd = "+ (Addition) (Transact-SQL)";
constexpr const char *kCase = "CASE (Transact-SQL)";
constexpr const char *kCoalesce = "COALESCE (Transact-SQL)";
constexpr const char *kIsNull = "ISNULL (Transact-SQL)";
constexpr const char *kPrecedence = "Data type precedence (Transact-SQL)";
constexpr const char *kIsNumeric = "ISNUMERIC (Transact-SQL)";
constexpr const char *kStr = "STR (Transact-SQL)";

// The remainder takes the dividend's sign: -38 % 5 = -3 but 38 % -5 = 3; 10 % 3.5 = 10 - 2 * 3.5 =
// 3; '10' is turned into the integer 10 first.
TEST_F(DocumentedAnswers, ModuloKeepsTheFractionAndTheDividendsSign) {
  expectAnswers({
      {"select 10.5 % 4", "2.5", kModulo},
      {"select -10.5 % 4", "-2.5", kModulo},
      {"select 38 % 5", "3", kModulo},
      {"select -38 % 5", "-3", kModulo},
      {"select 38 % -5", "3", kModulo},
      {"select d % 4 from t where id = 1", "2.5", kModulo},
      {"select je % 4 from t where id = 1", "2.75", kModulo},
      {"select '10' % 4", "2", kModulo},
      {"select 10 % 3.5", "3", kModulo},
  });
  // A zero divisor stops the statement for integers and decimals alike; a float operand is refused
  // with an error naming the operator.
  expectErrors({
      {"select 5 % 0", "Divide by zero", kModulo},
      {"select 5.5 % 0", "Divide by zero", kModulo},
      {"select f % 2 from t", "%", kModulo},
  });
}

// Float literals (e0) and the float column add in binary, so 0.1 + 0.2 misses 0.3; decimal
// literals and d * 3 = 31.50 compare exactly.
TEST_F(DocumentedAnswers, FloatIsBinaryAndDecimalExact) {
  expectAnswers({
      {"select case when 0.1e0 + 0.2e0 = 0.3e0 then 1 else 0 end", "0", kFloat},
      {"select case when 0.1 + 0.2 = 0.3 then 1 else 0 end", "1", kFloat},
      {"select case when f + 0.2e0 = 0.3e0 then 1 else 0 end from t where id = 1", "0", kFloat},
      {"select case when d * 3 = 31.50 then 1 else 0 end from t where id = 1", "1", kFloat},
  });
}

// Style 0 keeps six significant digits and switches to a three-digit exponent past them: 1234567
// becomes 1.23457e+006, while 123456 still fits. Style 1 shows eight digits and style 2 sixteen;
// STR fills with stars when the number is wider than the length.
TEST_F(DocumentedAnswers, FloatToTextShowsSixDigitsOrTheStylesDigits) {
  expectAnswers({
      {"select cast(1234567.0e0 as varchar(20))", "1.23457e+006", kCast},
      {"select cast(123456.0e0 as varchar(20))", "123456", kCast},
      {"select cast(0.1e0 as varchar(10))", "0.1", kCast},
      {"select cast(0.00001e0 as varchar(10))", "1e-005", kCast},
      {"select cast(f + 0.2e0 as varchar(10)) from t where id = 1", "0.3", kCast},
      {"select convert(varchar(30), 1234567.0e0, 1)", "1.2345670e+006", kCast},
      {"select convert(varchar(30), 1234567.0e0, 2)", "1.234567000000000e+006", kCast},
      {"select str(123.456e0, 7, 2)", " 123.46", kStr},
      {"select str(1234567.0e0, 5)", "*****", kStr},
  });
}

// Integer division truncates toward zero, so -7 / 2 = -3 and 10 / 4 * 1.0 = 2 * 1.0. avg(id) over
// 1 and 2 stays an integer, 1; sum(i) skips row 1's NULL. cast truncates, while round moves half
// away from zero.
TEST_F(DocumentedAnswers, OperatorsAndAggregatesKeepTheirOperandsTypes) {
  constexpr const char *kDivide = "/ (Division) (Transact-SQL)";
  constexpr const char *kAvg = "AVG (Transact-SQL)";
  constexpr const char *kSum = "SUM (Transact-SQL)";
  expectAnswers({
      {"select 7 / 2", "3", kDivide},
      {"select -7 / 2", "-3", kDivide},
      {"select 10 / 4 * 1.0", "2", kDivide},
      {"select 1 / 3.0", "0.333333", kDivide},
      {"select avg(id) from t", "1", kAvg},
      {"select avg(d) from t", "0", kAvg},
      {"select sum(i) from t", "7", kSum},
      {"select sum(d) from t", "0", kSum},
      {"select 1 + '1'", "2", kPrecedence},
      {"select 1.5 + '1'", "2.5", kPrecedence},
      {"select cast(2.5 as int)", "2", kCast},
      {"select cast(-2.5 as int)", "-2", kCast},
      {"select round(2.5, 0)", "3", "ROUND (Transact-SQL)"},
      {"select round(-2.5, 0)", "-3", "ROUND (Transact-SQL)"},
      {"select ceiling(2.1)", "3", "CEILING (Transact-SQL)"},
      {"select floor(-2.1)", "-3", "FLOOR (Transact-SQL)"},
  });
  // A zero divisor is refused for integer, decimal and float alike; text that cannot become the
  // number it meets fails as a conversion.
  expectErrors({
      {"select 5 / 0", "Divide by zero", kDivide},
      {"select 5.0 / 0", "Divide by zero", kDivide},
      {"select 1.5e0 / 0", "Divide by zero", kDivide},
      {"select 'a' + 1", "Conversion failed", kPrecedence},
      {"select cast('1.5' as int)", "Conversion failed", kCast},
  });
}

// A number against a datetime counts days from 1900-01-01, where 2024-03-01 is day 45350. So
// 45350.5 lies between dt and dt + 1 on both rows, dt + 1.5 on row 1 is 10:00 plus 36 hours, and
// '1900-01-03' adds two days.
TEST_F(DocumentedAnswers, DateTimePlusDateTimeOrNumberMovesTheDate) {
  expectAnswers({
      {"select count(*) from t where dt > 45000", "2", kPrecedence},
      {"select count(*) from t where dt > 50000", "0", kPrecedence},
      {"select count(*) from t where 45350.5 between dt and dt + 1", "2", kPrecedence},
      {"select dt + dt2 from t where id = 1", "2024-03-02 16:30:00", kAdd},
      {"select dt + dt2 from t where id = 2", "2024-03-01 00:00:00", kAdd},
      {"select dt + 1.5 from t where id = 1", "2024-03-02 22:00:00", kAdd},
      {"select dt + '1900-01-03' from t where id = 2", "2024-03-03 00:00:00", kAdd},
      {"select cast('2024-03-01' as datetime) + cast('1900-01-01 12:00' as datetime)", "2024-03-01 12:00:00",
       kAdd},
  });
}

// CASE and COALESCE take the type of highest precedence among their branches: int over text, so
// '007' gives 7; decimal over text and int. ISNULL takes its first argument's type instead: int i
// truncates 2.7 to 2, varchar(3) cuts 'abcdef' to 'abc', decimal(10,2) rounds 1.567 to 1.57.
TEST_F(DocumentedAnswers, CaseCoalesceAndIsNullTakeTheirDocumentedType) {
  expectAnswers({
      {"select case when id = 1 then '007' else 1 end from t where id = 1", "7", kCase},
      {"select case when id = 1 then '3' else 2.50 end from t where id = 1", "3", kPrecedence},
      {"select case when id = 1 then s else d end from t where id = 1", "12", kPrecedence},
      {"select case when id = 1 then 1 else 2.50 end from t where id = 1", "1", kCase},
      {"select coalesce(null, '007', 1)", "7", kCoalesce},
      {"select case when id = 1 then '' else dt end from t where id = 1", "1900-01-01 00:00:00", kCast},
      {"select coalesce(i, 2.7) from t where id = 1", "2.7", kCoalesce},
      {"select isnull(i, 2.7) from t where id = 1", "2", kIsNull},
      {"select isnull(cast(null as varchar(3)), 'abcdef')", "abc", kIsNull},
      {"select isnull(cast(null as decimal(10,2)), 1.567)", "1.57", kIsNull},
  });
  // The text branch must become an int; 'x' and row 2's s cannot.
  expectErrors({
      {"select case when id = 1 then 'x' else 1 end from t where id = 1", "Conversion failed", kCase},
      {"select coalesce(s, 0) from t where id = 2", "Conversion failed", kCoalesce},
  });
}

// An integer too wide for char or varchar comes out as a single star, padded for char, never as
// cut digits; nvarchar, decimal, money and float targets raise an overflow instead.
TEST_F(DocumentedAnswers, ANumberIsNeverCutToFitAText) {
  expectAnswers({
      {"select cast(123 as varchar(2))", "*", kCast},
      {"select cast(123 as char(2))", "* ", kCast},
      {"select convert(varchar(2), i) from t where id = 2", "7", kCast},
      {"select cast(-12 as varchar(2))", "*", kCast},
      {"select convert(char(5), 12)", "12   ", kCast},
      {"select cast(12.5 as varchar(4))", "12.5", kCast},
      {"select isnull(cast(null as varchar(2)), 123)", "*", kIsNull},
  });
  expectErrors({
      {"select cast(123 as nvarchar(2))", "Arithmetic overflow", kCast},
      {"select cast(123.45 as varchar(3))", "Arithmetic overflow", kCast},
      {"select cast(d as varchar(4)) from t where id = 1", "Arithmetic overflow", kCast},
      {"select cast(je as varchar(3)) from t where id = 1", "Arithmetic overflow", kCast},
      {"select cast(1234567.0e0 as varchar(5))", "Arithmetic overflow", kCast},
      {"select isnull(cast(null as varchar(2)), 1.5)", "Arithmetic overflow", kIsNull},
  });
}

// Comparing varchar s with 12 converts each s it reaches. The filtered case stops at row 1's '12'
// and answers 1; unfiltered, row 2's 'x' fails. '1.5' cannot become an int.
TEST_F(DocumentedAnswers, ATextThatIsNoNumberStopsAComparisonWithANumber) {
  expectErrors({
      {"select count(*) from t where s = 12", "Conversion failed", kPrecedence},
      {"select count(*) from t where s in (12, 13)", "Conversion failed", kPrecedence},
      {"select count(*) from t where i = '1.5'", "Conversion failed", kCast},
  });
  expectAnswers({{"select count(*) from t where id = 1 and s = 12", "1", kPrecedence}});
}

// A lone sign, currency symbol or point counts as numeric; the empty string and a trailing sign do
// not.
TEST_F(DocumentedAnswers, IsNumericCountsSignsCurrencyAndPoint) {
  expectAnswers({
      {"select isnumeric('.')", "1", kIsNumeric},
      {"select isnumeric('+')", "1", kIsNumeric},
      {"select isnumeric('-')", "1", kIsNumeric},
      {"select isnumeric('$')", "1", kIsNumeric},
      {"select isnumeric('$1,000.50')", "1", kIsNumeric},
      {"select isnumeric('1e5')", "1", kIsNumeric},
      {"select isnumeric('abc')", "0", kIsNumeric},
      {"select isnumeric('')", "0", kIsNumeric},
      {"select isnumeric('1-')", "0", kIsNumeric},
  });
}

// A column copied as it stands keeps its identity: b continues at 4, and c does too although it
// copied only ids 2 and 3. A computed column (id + 0), a join, or Access's make-table query carry
// none, so a new row's id is NULL. TRUNCATE restarts each seed, 1 for a and 100 for s.
TEST_F(DocumentedAnswers, SelectIntoKeepsTheIdentityAndTruncateRestartsIt) {
  constexpr const char *kInto = "SELECT - INTO Clause (Transact-SQL)";
  constexpr const char *kTruncate = "TRUNCATE TABLE (Transact-SQL)";
  run("create table a (id int identity(1,1) primary key, v varchar(10))");
  run("insert into a (v) values ('p')");
  run("insert into a (v) values ('q')");
  run("insert into a (v) values ('r')");
  run("select * into b from a");
  run("insert into b (v) values ('s')");
  run("select id, v into c from a where id > 1");
  run("insert into c (v) values ('s')");
  run("select id + 0 as id, v into e from a");
  run("insert into e (v) values ('s')");
  run("select a.id, a.v into j from a join a a2 on a2.id = a.id");
  run("insert into j (v) values ('s')");
  // Access's make-table query copies the values, not the AutoNumber
  run("select * into k from a", Dialect::Jet);
  run("insert into k (v) values ('s')", Dialect::Jet);
  run("truncate table a");
  run("insert into a (v) values ('t')");
  run("create table s (id int identity(100,1), v varchar(10))");
  run("insert into s (v) values ('p')");
  run("insert into s (v) values ('q')");
  run("truncate table s");
  run("insert into s (v) values ('t')");
  expectAnswers({
      {"select id from b where v = 's'", "4", kInto},
      {"select id from c where v = 's'", "4", kInto},
      {"select id from e where v = 's'", nullptr, kInto},
      {"select id from j where v = 's'", nullptr, kInto},
      {"select id from k where v = 's'", nullptr, "SELECT...INTO statement (Microsoft Access SQL)"},
      {"select id from a", "1", kTruncate},
      {"select id from s", "100", kTruncate},
  });
}

// A single-column unique key takes one NULL, so a second NULL code is refused; a two-column key
// treats (1, NULL) and (NULL, NULL) as values, so repeating them is refused as well. Access takes
// any number of NULLs.
TEST_F(DocumentedAnswers, AUniqueKeyAdmitsOneNull) {
  constexpr const char *kUnique = "Unique constraints and check constraints";
  run("create table u (id int, code varchar(10) unique, a int, b int, constraint u_ab unique (a, b))");
  run("insert into u values (1, null, 1, null)");
  run("insert into u values (2, 'x', 2, null)");
  run("insert into u values (3, 'y', null, null)");
  expectErrors({
      {"insert into u values (4, null, 5, 5)", "UNIQUE", kUnique},
      {"insert into u values (5, 'z', 1, null)", "UNIQUE", kUnique},
      {"insert into u values (6, 'w', null, null)", "UNIQUE", kUnique},
  });
  expectAnswers({{"select count(*) from u", "3", kUnique}});
  // Access's unique index takes any number of Nulls
  run("create table ju (id integer, code text(10) unique)", Dialect::Jet);
  run("insert into ju values (1, null)", Dialect::Jet);
  run("insert into ju values (2, null)", Dialect::Jet);
  expectAnswers({{"select count(*) from ju", "2", "CONSTRAINT clause (Microsoft Access SQL)"}}, Dialect::Jet);
}

// varchar counts code-page bytes and these characters take two each, so varchar(4) and varchar(5)
// both hold two characters, no character being split; char(5) pads the spare byte with a blank.
// nvarchar counts characters; LEN gives 3 where DATALENGTH gives 6.
TEST_F(DocumentedAnswers, CharAndVarcharCountBytesOfTheCodePage) {
  constexpr const char *kChar = "char and varchar (Transact-SQL)";
  expectAnswers({
      {"select cast(N'银行卡' as varchar(4))", "银行", kChar},
      {"select cast(N'银行卡' as varchar(5))", "银行", kChar},
      {"select cast(N'银行卡' as char(5))", "银行 ", kChar},
      {"select cast('ab银行' as varchar(3))", "ab", kChar},
      {"select cast(N'银行卡' as nvarchar(2))", "银行", "nchar and nvarchar (Transact-SQL)"},
      {"select len(cast(N'银行卡' as varchar(10)))", "3", "LEN (Transact-SQL)"},
      {"select datalength(cast(N'银行卡' as varchar(10)))", "6", "DATALENGTH (Transact-SQL)"},
  });
}

// In Access a true comparison is -1, so the sum over two true rows is -2.
TEST_F(DocumentedAnswers, AccessTrueIsMinusOne) {
  constexpr const char *kBoolean = "Boolean data type (Visual Basic for Applications)";
  expectAnswers(
      {
          {"select True from t where id = 1", "-1", kBoolean},
          {"select (id = 1) from t where id = 1", "-1", kBoolean},
          {"select (id = 1) + 0 from t where id = 1", "-1", kBoolean},
          {"select (id = 2) from t where id = 1", "0", kBoolean},
          {"select count(*) from t where (id = 1) = True", "1", kBoolean},
          {"select sum(id > 0) from t", "-2", kBoolean},
      },
      Dialect::Jet);
}

// Switch returns the value after the first true condition and NULL when none holds; a lone
// condition without its value is refused. String repeats the first character, or the character of
// a code, where 321 gives the same 'A' as 65.
TEST_F(DocumentedAnswers, AccessSwitchAndString) {
  constexpr const char *kSwitch = "Switch function (Visual Basic for Applications)";
  constexpr const char *kString = "String function (Visual Basic for Applications)";
  expectAnswers(
      {
          {"select Switch(id = 1, 'a', id = 2, 'b') from t where id = 2", "b", kSwitch},
          {"select Switch(id = 5, 'a') from t where id = 2", nullptr, kSwitch},
          {"select String(3, '*') from t where id = 1", "***", kString},
          {"select String(2, 'abc') from t where id = 1", "aa", kString},
          {"select String(2, 65) from t where id = 1", "AA", kString},
          {"select String(2, 321) from t where id = 1", "AA", kString},
      },
      Dialect::Jet);
  expectErrors({{"select Switch(id = 1) from t", "Switch", kSwitch}}, Dialect::Jet);
}

// Subtracting dates gives days. 'w' counts whole seven-day spans: 13 days is 1, 14 is 2, and
// reversed -2. 'ww' counts week boundaries crossed: from Friday 2024-03-01 to 03-14 it passes two
// Sundays, 03-03 and 03-10.
TEST_F(DocumentedAnswers, AccessDateArithmeticAndIntervals) {
  constexpr const char *kMinus = "- Operator (Visual Basic for Applications)";
  constexpr const char *kDateDiff = "DateDiff function (Visual Basic for Applications)";
  expectAnswers(
      {
          {"select #2024-03-03# - #2024-03-01# from t where id = 1", "2", kMinus},
          {"select #2024-03-03 12:00# - #2024-03-01# from t where id = 1", "2.5", kMinus},
          {"select #2024-03-01# + 1 from t where id = 1", "2024-03-02 00:00:00", "+ Operator (Visual Basic for Applications)"},
          {"select #2024-03-01# - 1 from t where id = 1", "2024-02-29 00:00:00", kMinus},
          {"select DateDiff('w', #2024-03-01#, #2024-03-14#) from t where id = 1", "1", kDateDiff},
          {"select DateDiff('w', #2024-03-01#, #2024-03-15#) from t where id = 1", "2", kDateDiff},
          {"select DateDiff('w', #2024-03-15#, #2024-03-01#) from t where id = 1", "-2", kDateDiff},
          {"select DateDiff('ww', #2024-03-01#, #2024-03-14#) from t where id = 1", "2", kDateDiff},
          {"select DateDiff('d', #2024-03-01#, #2024-03-14#) from t where id = 1", "13", kDateDiff},
      },
      Dialect::Jet);
  // DateSerial carries out-of-range parts over: month 14 of 2024 is February 2025 and day 0 the
  // day before it, 2025-01-31; day -30 of January 2024 is 2023-12-01; year 24 reads as 2024.
  // TimeSerial counts from 1899-12-30, so 25 hours lands on 12-31 01:00 and 90 minutes less 30
  // seconds gives 01:29:30.
  constexpr const char *kDateSerial = "DateSerial function (Visual Basic for Applications)";
  constexpr const char *kTimeSerial = "TimeSerial function (Visual Basic for Applications)";
  expectAnswers(
      {
          {"select DateSerial(2024, 14, 0) from t where id = 1", "2025-01-31 00:00:00", kDateSerial},
          {"select DateSerial(2024, 3, 0) from t where id = 1", "2024-02-29 00:00:00", kDateSerial},
          {"select DateSerial(2024, 1, -30) from t where id = 1", "2023-12-01 00:00:00", kDateSerial},
          {"select DateSerial(24, 1, 1) from t where id = 1", "2024-01-01 00:00:00", kDateSerial},
          {"select TimeSerial(25, 0, 0) from t where id = 1", "1899-12-31 01:00:00", kTimeSerial},
          {"select TimeSerial(0, 90, -30) from t where id = 1", "1899-12-30 01:29:30", kTimeSerial},
      },
      Dialect::Jet);
  // A time before the day's start is refused, with an error naming TimeSerial; a TRANSFORM
  // crosstab is refused too, with an error naming TRANSFORM.
  expectErrors({{"select TimeSerial(0, 0, -1) from t", "TimeSerial", kTimeSerial}}, Dialect::Jet);
  expectErrors({{"transform sum(je) select id from t group by id pivot s", "TRANSFORM",
                 "TRANSFORM statement (Microsoft Access SQL)"}},
               Dialect::Jet);
}

}  // namespace
