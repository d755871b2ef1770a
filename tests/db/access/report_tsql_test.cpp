// The T-SQL (and Jet SQL) that hotels write into their own report definitions,
// run through the data-access layer: each rule gives SQL Server's (or Access's)
// answer or an error that names what is refused, never a different result.

#include <gtest/gtest.h>

#include "db/core/error.h"
#include "statement_cases.h"
#include "temp_database.h"

using db::Dialect;
using statement_cases::Case;  // expected: the first field as text

namespace {

// Two connections reach the same temporary database: the fixture's own in T-SQL and jet_ in Jet. A
// table created through one is read through the other, as the Access cases here do.
class ReportTsql : public ::testing::Test {
 protected:
  void SetUp() override { jet_ = db.connect(Dialect::Jet); }

  // Any dialect other than TSql selects jet_, which stays empty until SetUp has run.
  db::Connection &connection(Dialect dialect) { return dialect == Dialect::TSql ? db.connection() : *jet_; }
  int run(const char *sql, Dialect dialect = Dialect::TSql) {
    return connection(dialect).execute(QString::fromUtf8(sql));
  }
  QString text(const char *sql, Dialect dialect = Dialect::TSql) {
    const db::Field field = connection(dialect).select(QString::fromUtf8(sql)).field(0, 0);
    // Only the first field of the first row is compared, and a NULL becomes the text "<null>" so
    // that it differs from an empty string.
    return field.isNull() ? QStringLiteral("<null>") : field.asString();
  }
  void expectCases(const std::vector<Case> &cases, Dialect dialect = Dialect::TSql) {
    // The lambda captures dialect, so every case in the list runs on the same connection.
    statement_cases::expectAnswers(cases, [&](const char *sql) { return text(sql, dialect).toStdString(); });
  }
  // Each statement fails with an error whose text holds `named`.
  void expectRefused(const std::vector<std::pair<const char *, const char *>> &cases, Dialect dialect = Dialect::TSql) {
    for (const auto &[sql, named] : cases) {
      // Each statement is run as a select and its rows are discarded; only the error's text is
      // checked for the named part.
      statement_cases::expectRefused(sql, named,
                                     [&](const char *s) { connection(dialect).select(QString::fromUtf8(s)); });
    }
  }

  TempDatabase db;
  std::unique_ptr<db::Connection> jet_;
};

// T-SQL reads both [remark] and "remark" as column names. An unknown one must fail in UPDATE,
// INSERT and SELECT alike, with an error that names it, and must never be stored as the word
// itself.
TEST_F(ReportTsql, ANameThatIsNoColumnIsAnErrorNotAText) {
  run("create table b (id int, bz varchar(20))");
  run("insert into b values (1, 'a')");
  for (const char *sql : {"update b set bz = [remark]", "update b set bz = \"remark\"", "insert into b select 2, [remark]"}) {
    try {
      run(sql);
      ADD_FAILURE() << sql << ": ran";
    } catch (const db::Error &e) {
      EXPECT_TRUE(e.message().contains(QLatin1String("remark"))) << sql << ": " << e.message().toStdString();
    }
  }
  // "a" in double quotes is a column too, so the comparison is refused and the error names a.
  expectRefused({{"select [remark] from b", "remark"}, {"select count(*) from b where bz = \"a\"", "a"}});
  // The refused statements left b as it was inserted: one row whose bz is 'a'.
  expectCases({{"select bz from b", "a"}, {"select count(*) from b", "1"}});
  // In Access a double-quoted text is a text, and a bracketed name a column.
  expectCases({{"select \"remark\" from b", "remark"}}, Dialect::Jet);
  expectRefused({{"select [remark] from b", "remark"}}, Dialect::Jet);
}

TEST_F(ReportTsql, ATypedColumnStoresWhatItsTypeHolds) {
  run("create table d (id int, x decimal(10,2), i int, s smallint, n numeric(5), je money)");
  // decimal(10,2) rounds half away from zero (1.005 to 1.01, -1.005 to -1.01), int and smallint
  // cut toward zero (2.7 to 2, -2.7 to -2), and numeric(5) rounds 2.5 to 3.
  run("insert into d values (1, 1.005, 2.7, -2.7, 2.5, 1)");
  run("insert into d (id, x, i) values (2, -1.005, -2.7)");
  run("insert into d (id, x, i) select 3, 2.675, 9.99");
  // Texts are first converted to the column's type: '3.14159' is stored as 3.14 and '12' as 12.
  run("insert into d (id, x, i) values (4, '3.14159', '12')");
  expectCases({
      {"select x from d where id = 1", "1.01"},
      {"select i from d where id = 1", "2"},
      {"select s from d where id = 1", "-2"},
      {"select n from d where id = 1", "3"},
      {"select x from d where id = 2", "-1.01"},
      {"select i from d where id = 2", "-2"},
      {"select x from d where id = 3", "2.68"},
      {"select i from d where id = 3", "9"},
      {"select x from d where id = 4", "3.14"},
      {"select i from d where id = 4", "12"},
  });
  // i becomes 2 * 2.5 = 5, and x becomes 1.01 / 3 = 0.3366..., rounded to 0.34.
  run("update d set i = i * 2.5, x = x / 3 where id = 1");
  expectCases({{"select i from d where id = 1", "5"}, {"select x from d where id = 1", "0.34"}});
  // 2.68 * 10 = 26.8 is cut to 26 in the int column.
  run("update d set i = x * 10 where id = 3");
  run("update d set je = 9.6 where id = 1");
  run("update d set i = je where id = 1");  // money is rounded to a whole number, not cut
  expectCases({{"select i from d where id = 3", "26"}, {"select i from d where id = 1", "10"}});
}

TEST_F(ReportTsql, AnAccessWholeNumberColumnRoundsHalfToEven) {
  run("create table jd (id long, n long, k short)", Dialect::Jet);
  run("insert into jd values (1, 2.5, 3.5)", Dialect::Jet);
  run("insert into jd values (2, 2.7, -2.5)", Dialect::Jet);
  expectCases({{"select n from jd where id = 1", "2"},
               {"select k from jd where id = 1", "4"},
               {"select n from jd where id = 2", "3"},
               {"select k from jd where id = 2", "-2"}},
              Dialect::Jet);
  // 3 * 1.3 = 3.9, which is stored as 4.
  run("update jd set n = n * 1.3 where id = 2", Dialect::Jet);
  expectCases({{"select n from jd where id = 2", "4"}}, Dialect::Jet);
}

TEST_F(ReportTsql, StringBuiltIns) {
  // Input out of range gives NULL and no error: an empty text to ascii or unicode, char outside 0
  // to 255, stuff that starts past the end or at 0 or has a negative length, and quotename with a
  // quote character it does not take.
  expectCases({
      {"select ascii('A')", "65"},
      {"select ascii('abc')", "97"},
      {"select ascii('')", nullptr},
      {"select ascii('中')", "214"},  // the first byte of its code page
      {"select char(65)", "A"},
      {"select len('a' + char(13) + char(10) + 'b')", "4"},
      {"select unicode(char(13))", "13"},
      {"select char(256)", nullptr},
      {"select char(-1)", nullptr},
      {"select nchar(20013)", "中"},
      {"select unicode(N'中文')", "20013"},
      {"select unicode('')", nullptr},
      {"select patindex('%[0-9]%', 'ab12')", "3"},
      {"select patindex('ab%', 'ABC')", "1"},
      {"select patindex('%c', 'abc')", "3"},
      {"select patindex('%x%', 'abc')", "0"},
      {"select patindex('%房%', '客房收入')", "2"},
      {"select patindex(null, 'abc')", nullptr},
      {"select stuff('abcdef', 2, 3, 'ijklmn')", "aijklmnef"},
      {"select stuff('abc', 2, 10, 'x')", "ax"},
      {"select stuff('abc', 2, 1, null)", "ac"},
      {"select stuff('abc', 5, 1, 'x')", nullptr},
      {"select stuff('abc', 0, 1, 'x')", nullptr},
      {"select stuff('abc', 2, -1, 'x')", nullptr},
      {"select reverse('abc')", "cba"},
      {"select reverse('房租')", "租房"},
      {"select quotename('a]b')", "[a]]b]"},
      {"select quotename('ab', '''')", "'ab'"},
      {"select quotename('ab', '\"')", "\"ab\""},
      {"select quotename('ab', '(')", "(ab)"},
      {"select quotename('ab', 'x')", nullptr},
      {"select upper(N'ａbé')", "ＡBÉ"},
      {"select lower('ABÉ')", "abé"},
      {"select ltrim('  a ') + '|'", "a |"},
      {"select rtrim('  a ') + '|'", "  a|"},
      {"select replicate('ab', 3)", "ababab"},
      {"select space(2) + '|'", "  |"},
      {"select str(12.5, 6, 1)", "  12.5"},
  });
}

TEST_F(ReportTsql, MathematicalBuiltIns) {
  run("create table m (id int, n int, d decimal(10,2), f float)");
  run("insert into m values (1, -5, 2.5, 16)");
  // power keeps the type of its first argument: 2 to the -1 is the integer 0, while 2.0 gives 0.5,
  // and 2.5 squared (6.25) keeps one decimal place as 6.3. round keeps its input's scale (2.567
  // cut gives 2.560) and rounds -2.5 away from zero to -3.0.
  expectCases({
      {"select sign(-5)", "-1"},
      {"select sign(0)", "0"},
      {"select sign(n) from m", "-1"},
      {"select sign(d) from m", "1.00"},
      {"select sign(null)", nullptr},
      {"select power(2, 10)", "1024"},
      {"select power(2, -1)", "0"},
      {"select power(2.0, -1)", "0.5"},
      {"select power(2.5, 2)", "6.3"},
      {"select power(d, 2) from m", "6.25"},
      {"select power(f, 0.5) from m", "4"},
      {"select sqrt(f) from m", "4"},
      {"select sqrt(16)", "4"},
      {"select square(3)", "9"},
      {"select exp(0)", "1"},
      {"select log(1)", "0"},
      {"select round(log(exp(2)), 6)", "2"},
      {"select log10(1000)", "3"},
      {"select pi()", "3.14159265358979"},
      {"select round(sin(pi() / 2), 6)", "1"},
      {"select round(atn2(1, 1) * 4, 6)", "3.141593"},
      {"select isnumeric('12.5')", "1"},
      {"select isnumeric(' 1,234.5 ')", "1"},
      {"select isnumeric('$12')", "1"},
      {"select isnumeric('12a')", "0"},
      {"select isnumeric('')", "0"},
      {"select isnumeric(null)", "0"},
      {"select isnumeric(n) from m", "1"},
      {"select abs(n) from m", "5"},
      {"select ceiling(1.2)", "2"},
      {"select floor(-1.2)", "-2"},
      {"select round(2.567, 2, 1)", "2.560"},
      {"select round(2.565, 2)", "2.570"},
      {"select round(-2.5, 0)", "-3.0"},
  });
  // An argument outside a function's domain is refused with a floating point error and does not
  // give NULL; rand and degrees are refused by name.
  expectRefused({{"select sqrt(-1)", "floating point"}, {"select log(0)", "floating point"},
                 {"select asin(2)", "floating point"}, {"select rand()", "rand"}, {"select degrees(1)", "degrees"}});
}

TEST_F(ReportTsql, DateAndConversionBuiltIns) {
  run("create table t (id int, dt datetime, sj varchar(30))");
  run("insert into t values (1, '2024-05-02 08:05:09.123', '2024-5-2 8:00:00')");
  const char *dt = "cast('2024-05-02 08:05:09.123' as datetime)";
  // Styles below 100 give two-digit years and those from 100 up give four-digit ones, except the
  // pairs that read the same, such as 8 and 108 or 20 and 120.
  const std::vector<std::pair<int, const char *>> styles = {
      {0, "May  2 2024  8:05AM"},      {100, "May  2 2024  8:05AM"},
      {1, "05/02/24"},                 {101, "05/02/2024"},
      {2, "24.05.02"},                 {102, "2024.05.02"},
      {3, "02/05/24"},                 {103, "02/05/2024"},
      {4, "02.05.24"},                 {104, "02.05.2024"},
      {5, "02-05-24"},                 {105, "02-05-2024"},
      {6, "02 May 24"},                {106, "02 May 2024"},
      {7, "May 02, 24"},               {107, "May 02, 2024"},
      {8, "08:05:09"},                 {108, "08:05:09"},
      {9, "May  2 2024  8:05:09:123AM"}, {109, "May  2 2024  8:05:09:123AM"},
      {10, "05-02-24"},                {110, "05-02-2024"},
      {11, "24/05/02"},                {111, "2024/05/02"},
      {12, "240502"},                  {112, "20240502"},
      {13, "02 May 2024 08:05:09:123"}, {113, "02 May 2024 08:05:09:123"},
      {14, "08:05:09:123"},            {114, "08:05:09:123"},
      {20, "2024-05-02 08:05:09"},     {120, "2024-05-02 08:05:09"},
      {21, "2024-05-02 08:05:09.123"}, {121, "2024-05-02 08:05:09.123"},
      {22, "05/02/24  8:05:09 AM"},    {23, "2024-05-02"},
      {126, "2024-05-02T08:05:09.123"},
  };
  // Each style is checked twice, once on a cast literal and once on the stored column, and both
  // must give the same text.
  for (const auto &[style, expected] : styles) {
    const std::string literal = "select convert(varchar(40), " + std::string(dt) + ", " + std::to_string(style) + ")";
    const std::string column = "select convert(varchar(40), dt, " + std::to_string(style) + ") from t";
    expectCases({{literal.c_str(), expected}, {column.c_str(), expected}});
  }
  // 2024-05-02 is a Thursday, which is day 5 when the week counts from Sunday, and style 103 reads
  // 02/05/2024 as day, month, year.
  expectCases({
      {"select convert(datetime, '02/05/2024', 103)", "2024-05-02 00:00:00"},
      {"select datepart(dw, '2024-05-02')", "5"},
      {"select datename(year, dt) from t", "2024"},
      {"select day(dt) from t", "2"},
      {"select isdate('2024-02-30')", "0"},
      {"select nullif(1, 1)", nullptr},
      {"select coalesce(null, null, 'x')", "x"},
      {"select isnull(null, 'y')", "y"},
  });
  // Style 130 is refused by its number, and datename(month) and checksum by their names.
  expectRefused({{"select datename(month, dt) from t", "datename"},
                 {"select checksum('a')", "checksum"},
                 {"select convert(varchar(30), dt, 130) from t", "130"}});
}

TEST_F(ReportTsql, AStyleDoesNotChangeATextConvertedToText) {
  run("create table t (id int, dt datetime, sj varchar(30))");
  run("insert into t values (1, '2024-05-02 08:00:00', '2024-5-2 8:00:00')");
  // A style applies only to a date-time value. A varchar column or literal is only cut to the
  // target length, so '2024-5-2 8:00:00' in ten characters is "2024-5-2 8". isnull(dt, '') still
  // yields a date-time, so it takes style 120.
  expectCases({
      {"select convert(varchar(10), '2024-5-2 8:00:00', 120)", "2024-5-2 8"},
      {"select convert(varchar(20), '2024-05-02', 101)", "2024-05-02"},
      {"select convert(varchar(10), sj, 120) from t", "2024-5-2 8"},
      {"select convert(varchar(10), sj, 112) from t", "2024-5-2 8"},
      // a date-time keeps its style
      {"select convert(varchar(10), dt, 120) from t", "2024-05-02"},
      {"select convert(varchar(10), cast(sj as datetime), 120) from t", "2024-05-02"},
      {"select convert(varchar(8), dateadd(day, 1, dt), 112) from t", "20240503"},
      {"select convert(varchar(10), isnull(dt, ''), 120) from t", "2024-05-02"},
  });
}

TEST_F(ReportTsql, ADecimalKeepsItsScaleAsText) {
  run("create table d (id int, x decimal(10,2), y decimal(18,4), n numeric(5))");
  run("insert into d values (1, 1.5, 2, 7)");
  // A decimal turned into text keeps the trailing zeros of its scale: 12.50 is five characters and
  // x shows as 1.50. Arithmetic keeps or widens the scale, so 1.50 * 2 gives 3.00 and 1.50 + 0.125
  // gives 1.625.
  expectCases({
      {"select cast(cast(1.5 as decimal(10,2)) as varchar(20))", "1.50"},
      {"select len(12.50)", "5"},
      {"select cast(12.50 as varchar(10))", "12.50"},
      {"select convert(varchar(10), 1.0)", "1.0"},
      {"select left(12.50, 4)", "12.5"},
      {"select cast(x as varchar(10)) from d", "1.50"},
      {"select convert(varchar(20), y) from d", "2.0000"},
      {"select len(x) from d", "4"},
      {"select replace(x, '.', ',') from d", "1,50"},
      {"select cast(n as varchar(10)) from d", "7"},
      {"select cast(-0.5 as varchar(10))", "-0.5"},
      // shown as it is stored
      {"select x from d", "1.50"},
      {"select y from d", "2.0000"},
      {"select n from d", "7"},
      {"select cast(1.5 as decimal(10,2))", "1.50"},
      {"select x * 2 from d", "3.00"},
      {"select x + 0.125 from d", "1.625"},
  });
}

// Full-width and half-width forms compare as equal, with case also ignored, in equality, LIKE,
// DISTINCT and ordering.
TEST_F(ReportTsql, CharacterWidthIsIgnoredInComparisons) {
  run("create table w (id int, fh nvarchar(10))");
  run("insert into w values (1, N'１０１')");
  run("insert into w values (2, N'ＡＢ')");
  run("insert into w values (3, N'101')");
  // Rows 1 and 3 both equal '101', so that count is 2 and DISTINCT leaves two values, 101 and ＡＢ;
  // 'ａ' sorts before 'b'.
  const std::vector<Case> cases = {
      {"select case when '１０１' = '101' then 1 else 0 end", "1"},
      {"select case when 'ＡＢｃ' = 'abc' then 1 else 0 end", "1"},
      {"select count(*) from w where fh = '101'", "2"},
      {"select count(*) from w where fh = 'ab'", "1"},
      {"select count(*) from w where fh like 'a%'", "1"},
      {"select count(*) from w where fh like '１%'", "2"},
      {"select count(*) from (select distinct fh from w) x", "2"},
      {"select count(*) from w where fh < '102'", "2"},
      {"select case when 'ａ' < 'b' then 1 else 0 end", "1"},
  };
  expectCases(cases);
  // The same list is run through the Jet connection and must give the same answers.
  expectCases(cases, Dialect::Jet);
  // N literals, charindex and replace follow the same width rule in T-SQL.
  expectCases({{"select case when N'１０１' = N'101' then 1 else 0 end", "1"},
               {"select charindex('Ｂ', 'abc')", "2"},
               {"select replace('aＢc', 'b', 'x')", "axc"}});
}

// Jet's Fix cuts toward zero and Int rounds down, so -8.4 gives -8 and -9. Round takes half to
// even: 2.5 and -2.5 give 2 and -2, 2.25 gives 2.2 and 2.35 gives 2.4.
TEST_F(ReportTsql, AccessFixAndRoundToEven) {
  expectCases(
      {
          {"select Fix(-8.4)", "-8"},
          {"select Fix(8.7)", "8"},
          {"select Int(-8.4)", "-9"},
          {"select Round(2.5, 0)", "2"},
          {"select Round(-2.5, 0)", "-2"},
          {"select Round(3.5, 0)", "4"},
          {"select Round(2.5)", "2"},
          {"select Round(2.25, 1)", "2.2"},
          {"select Round(2.35, 1)", "2.4"},
          {"select Round(1234.5678, 2)", "1234.57"},
          {"select Chr(65)", "A"},
          {"select Asc('A')", "65"},
          {"select Asc('中')", "-10544"},
          {"select Sgn(-3)", "-1"},
          {"select Sqr(16)", "4"},
          {"select StrReverse('abc')", "cba"},
      },
      Dialect::Jet);
}

// In Jet, TOP n returns every row that ties with the nth under ORDER BY. Top 2 still gives ids 2,
// 3 and 5 (sum 10), top 4 adds id 4 (14), and top 5 takes both ids 1 and 6 (21). A tie-breaking id
// in ORDER BY, or no ORDER BY at all, leaves exactly n rows. With DISTINCT, ties are counted over
// the distinct rows.
TEST_F(ReportTsql, AccessTopKeepsTheRowsThatTieWithTheLast) {
  run("create table st (id int, room varchar(10), idate datetime, je money)");
  run("insert into st values (1, 'A', '2024-05-01', 10), (2, 'A', '2024-05-03', 20), (3, 'B', '2024-05-03', 30), "
      "(4, 'B', '2024-05-02', 40), (5, 'C', '2024-05-03', 50), (6, 'C', '2024-05-01', 60)");
  // By idate desc the ranks are 1 for ids 2, 3, 5; 4 for id 4; 5 for ids 1, 6.
  expectCases(
      {
          {"select sum(id) from (select top 1 id from st order by idate desc) t", "10"},
          {"select count(*) from (select top 1 * from st order by idate desc) t", "3"},
          {"select sum(id) from (select top 2 id from st order by idate desc) t", "10"},
          {"select sum(id) from (select top 4 id from st order by idate desc) t", "14"},
          {"select sum(id) from (select top 5 id from st order by idate desc) t", "21"},
          {"select count(*) from (select top 1 idate as d from st order by 1 desc) t", "3"},
          {"select count(*) from (select top 1 idate as d from st order by d desc) t", "3"},
          {"select sum(id) from (select top 1 id from st where room <> 'C' order by idate desc) t", "5"},
          {"select top 1 id from st order by idate desc, id", "2"},
          {"select count(*) from (select top 1 id from st order by idate desc, id) t", "1"},
          {"select count(*) from (select top 1 id from st) t", "1"},
          {"select count(*) from (select top 1 room, count(*) as n from st group by room order by count(*)) t", "3"},
          {"select count(*) from (select top 1 room from st order by room desc) t", "2"},
          {"select count(*) from (select distinct top 1 room from st order by room desc) t", "1"},
          {"select count(*) from (select distinct top 2 idate from st order by idate desc) t", "2"},
          {"select count(*) from (select distinct top 1 room, idate from st order by idate desc) t", "3"},
          {"select count(*) from (select distinct top 2 room, idate from st where room <> 'A' order by idate desc) t",
           "2"},
          {"select sum(je) from st where id in (select top 1 id from st order by idate desc)", "100"},
      },
      Dialect::Jet);
  // In Jet, a TOP inside a subquery that reads the outer query is refused, and so is TOP ...
  // PERCENT, each with an error naming the form.
  expectRefused({{"select room from st s where idate = (select top 1 idate from st x where x.room = s.room "
                  "order by idate desc)",
                  "subquery that reads the query around it"},
                 {"select top 50 percent id from st order by id", "PERCENT"}},
                Dialect::Jet);
  // SQL Server keeps ties only when asked, DISTINCT included.
  expectCases({
      {"select count(*) from (select top 1 id from st order by idate desc) t", "1"},
      {"select count(*) from (select distinct top 1 with ties room, idate from st order by idate desc) t", "3"},
      {"select count(*) from (select distinct top 1 with ties room from st order by room desc) t", "1"},
  });
}

}  // namespace
