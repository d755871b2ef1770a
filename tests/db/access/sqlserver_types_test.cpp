// SQL Server's (and Access's) rules that depend on types, collation and
// date-time precision, run through the data-access layer. Expected values are
// the ones SQL Server or Access documents for each case.

#include <gtest/gtest.h>

#include <QDateTime>

#include "db/core/error.h"
#include "statement_cases.h"
#include "temp_database.h"

using db::Dialect;
using statement_cases::Case;  // expected: the first field as text

namespace {

class SqlServerTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    run("create table r (id int identity(1,1) primary key, je money, n int, f float, d decimal(18,2), "
        "s varchar(10), c char(5), dt datetime, b bit, sj varchar(20), nm nvarchar(10))");
    run("set identity_insert r on");  // the tests give rows the ids they read them by
  }
  int run(const char *sql) { return db.connection().execute(QString::fromUtf8(sql)); }
  QString text(const char *sql, Dialect dialect = Dialect::TSql) {
    const QString statement = QString::fromUtf8(sql);
    db::ResultSet rows = dialect == Dialect::TSql ? db.connection().select(statement)
                                                  : db.connect(dialect)->select(statement);
    const QVariant v = rows.field(0, 0).value();
    if (v.isNull()) return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return v.toString();
  }
  QStringList column(const char *sql, Dialect dialect = Dialect::TSql) {
    const QString statement = QString::fromUtf8(sql);
    db::ResultSet rows = dialect == Dialect::TSql ? db.connection().select(statement)
                                                  : db.connect(dialect)->select(statement);
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) out << rows.field(i, 0).value().toString();
    return out;
  }
  void expectCases(const std::vector<Case> &cases, Dialect dialect = Dialect::TSql) {
    statement_cases::expectAnswers(cases, [&](const char *sql) { return text(sql, dialect).toStdString(); });
  }
  TempDatabase db;
};

TEST_F(SqlServerTypes, MoneyIsRoundedToFourDecimalsOnTheWayIn) {
  run("insert into r (je) values (1.23456)");
  run("insert into r (je) values (-1.23455)");
  run("insert into r (je) select 2.00005");
  run("insert into r (id, je) values (9, '3.99999')");  // a text converts as SQL Server converts it
  expectCases({
      {"select je from r where id = 1", "1.2346"},
      {"select je from r where id = 2", "-1.2346"},
      {"select je from r where id = 3", "2.0001"},
      {"select je from r where id = 9", "4"},
  });
  run("update r set je = je / 3 where id = 1");
  expectCases({{"select je from r where id = 1", "0.4115"}});
}

TEST_F(SqlServerTypes, MoneyArithmeticKeepsFourDecimalsAtEachStep) {
  run("insert into r (je, n) values (10, 3)");
  expectCases({
      {"select cast(1 as money) / 3 * 3", "0.9999"},
      {"select cast(1 as money) / 3", "0.3333"},
      {"select cast(2 as money) / 3", "0.6667"},
      {"select je / n from r", "3.3333"},
      {"select je / n * n from r", "9.9999"},
      {"select sum(je) / 3 from r", "3.3333"},
      {"select avg(je / 3) from r", "3.3333"},
      // a decimal operand makes the result decimal, not money
      {"select cast(1 as money) * 1.5", "1.5"},
      {"select je * 0.333333 from r", "3.33333"},
      // CASE, IIF and COALESCE take the highest type of their results,
      // whichever branch comes first
      {"select case when n > 5 then 0 else je end / 3 from r", "3.3333"},
      {"select sum(case when n > 5 then 0 else je end) / 3 from r", "3.3333"},
      {"select case when n > 5 then null else je end / 3 from r", "3.3333"},
      {"select iif(n > 5, 0, je) / 3 from r", "3.3333"},
      {"select coalesce(nullif(n, 3), je) / 3 from r", "3.3333"},
      {"select case when n > 5 then 1 else 2 end / 3 from r", "0"},
  });
}

TEST_F(SqlServerTypes, MoneyToIntRoundsAndToTextShowsTwoDecimals) {
  run("insert into r (je, d, f) values (9.6, 9.6, 9.6)");
  expectCases({
      {"select cast(je as int) from r", "10"},
      {"select cast(cast(-9.6 as money) as int)", "-10"},
      {"select convert(int, je) from r", "10"},
      {"select cast(d as int) from r", "9"},
      {"select cast(f as int) from r", "9"},
      {"select cast(9.6 as int)", "9"},
      {"select convert(varchar(20), je) from r", "9.60"},
      {"select cast(cast(1234.5 as money) as varchar(20))", "1234.50"},
      {"select convert(varchar(20), cast(1234.5 as money), 1)", "1,234.50"},
      {"select convert(varchar(20), cast(1234.5 as money), 2)", "1234.5000"},
      {"select convert(varchar(20), d) from r", "9.60"},
  });
}

TEST_F(SqlServerTypes, AccessCurrencyIsRoundedToFourDecimalsOnTheWayIn) {
  auto jet = db.connect(Dialect::Jet);
  jet->execute(QStringLiteral("create table jr (id counter primary key, je currency, n long)"));
  jet->execute(QStringLiteral("insert into jr (je, n) values (1.23456, 1)"));
  jet->execute(QStringLiteral("update jr set je = 7.77777 where n = 1"));
  EXPECT_EQ(jet->select(QStringLiteral("select je from jr")).field(0, 0).value().toString(), "7.7778");
}

TEST_F(SqlServerTypes, AvgOfIntsIsAnInt) {
  for (const char *values : {"(1, 1, 1.0)", "(2, 2, 2.0)", "(2, 2, 2.0)"}) {
    run((std::string("insert into r (n, je, f) values ") + values).c_str());
  }
  expectCases({
      {"select avg(n) from r", "1"},
      {"select avg(-n) from r", "-1"},
      {"select avg(n * 1.0) from r", "1.6666666666666667"},
      {"select avg(je) from r", "1.6667"},
      {"select avg(f) from r", "1.6666666666666667"},
      {"select avg(n) from r where n > 5", nullptr},
  });
  // Access's Avg is a Double whatever it averages.
  expectCases({{"select avg(n) from r", "1.6666666666666667"}}, Dialect::Jet);
}

TEST_F(SqlServerTypes, IsnullHasTheTypeOfItsFirstArgument) {
  run("insert into r (id) values (1)");
  expectCases({
      {"select isnull(s, '12345678901234') from r", "1234567890"},
      {"select isnull(n, 1.7) from r", "1"},
      {"select isnull(je, 1.23456) from r", "1.2346"},
      {"select isnull(dt, '') from r", "1900-01-01 00:00:00"},
      {"select isnull(b, 7) from r", "1"},
      {"select isnull(s, 0) from r", "0"},
      {"select isnull(n, null) from r", nullptr},
      {"select isnull(sum(n), 0) from r", "0"},
  });
}

TEST_F(SqlServerTypes, TextComparedWithANumberIsConvertedToTheNumber) {
  run("insert into r (s) values ('10')");
  expectCases({
      {"select case when '10' < 9 then 1 else 0 end", "0"},
      {"select case when '10' > 9 then 1 else 0 end", "1"},
      {"select case when 9 < '10' then 1 else 0 end", "1"},
      {"select count(*) from r where s < 9", "0"},
      {"select count(*) from r where s = 10", "1"},
      {"select count(*) from r where s = 10.0", "1"},
      {"select count(*) from r where s > 9", "1"},
      {"select count(*) from r where s in (10, 11)", "1"},
      {"select count(*) from r where s between 9 and 11", "1"},
      {"select count(*) from r where s < '9'", "1"},  // text with text stays text
  });
  // A text that is no number stops the statement, as SQL Server stops it when
  // it reaches that row.
  run("insert into r (s) values ('abc')");
  for (const char *sql : {"select count(*) from r where s = 10", "select count(*) from r where s <> 10"}) {
    statement_cases::expectRefused(sql, "Conversion failed", [&](const char *s) { text(s); });
  }
}

TEST_F(SqlServerTypes, SetOperationsAndGroupingIgnoreCaseAndTrailingBlanks) {
  run("insert into r (s, sj) values ('ab', 'x')");
  run("insert into r (s, sj) values ('AB  ', 'X')");
  run("insert into r (s, sj) values ('Ab', 'x ')");
  expectCases({
      {"select count(*) from (select 'a' as k union select 'A' union select 'a  ') x", "1"},
      {"select count(*) from (select s as k from r union select 'AB') x", "1"},
      {"select count(*) from (select distinct left(s, 2) as k from r) x", "1"},
      {"select count(*) from (select distinct rtrim(s) + sj as k from r) x", "1"},
      {"select count(distinct rtrim(s)) from r", "1"},
      {"select count(*) from (select k from (select 'a' as k union all select 'A' union all select 'a ') x "
       "group by k) y",
       "1"},
      {"select count(*) from (select upper(s) as k from r group by upper(s)) x", "1"},
      {"select count(*) from (select 'x' as k except select 'X') x", "0"},
  });
}

TEST_F(SqlServerTypes, JoinsIgnoreTrailingBlanks) {
  run("create table r2 (s varchar(10), k char(4))");
  run("insert into r (s, c) values ('ab', 'k1')");
  run("insert into r2 (s, k) values ('AB  ', 'K1')");
  expectCases({
      {"select count(*) from r join r2 on r.s = r2.s", "1"},
      {"select count(*) from r2 join r on r2.s = r.s", "1"},
      {"select count(*) from r join r2 on r.c = r2.k", "1"},
      {"select count(*) from r, (select s + '  ' as s from r2) x where r.s = x.s", "1"},
      {"select count(*) from (select s + '  ' as s from r2) x join r on x.s = r.s", "1"},
  });
  run("select s into #t from r2");
  expectCases({{"select count(*) from #t t join r on t.s = r.s", "1"}});
}

TEST_F(SqlServerTypes, LikeMatchesAsSqlServer) {
  const std::vector<Case> cases = {
      {"select case when 'abc  ' like 'abc' then 1 else 0 end", "1"},
      {"select case when 'abc' like 'abc ' then 1 else 0 end", "0"},
      {"select case when 'ABC' like 'a%' then 1 else 0 end", "1"},
      {"select case when 'abc' like 'a[a-c]c' then 1 else 0 end", "1"},
      {"select case when 'adc' like 'a[a-c]c' then 1 else 0 end", "0"},
      {"select case when 'adc' like 'a[^a-c]c' then 1 else 0 end", "1"},
      {"select case when 'abc' like 'a[^a-c]c' then 1 else 0 end", "0"},
      {"select case when '[x' like '[[]x' then 1 else 0 end", "1"},
      {"select case when '50%' like '50[%]' then 1 else 0 end", "1"},
      {"select case when '505' like '50[%]' then 1 else 0 end", "0"},
      {"select case when 'a_b' like 'a[_]b' then 1 else 0 end", "1"},
      {"select case when 'axb' like 'a[_]b' then 1 else 0 end", "0"},
      {"select case when '中文' like '中_' then 1 else 0 end", "1"},
      {"select case when '房租撤消入住' like '%撤消%' then 1 else 0 end", "1"},
      {"select case when 'abcabd' like '%ab_' then 1 else 0 end", "1"},
      {"select case when 'B' like '[a-c]' then 1 else 0 end", "1"},
      {"select case when null like 'a%' then 1 else 0 end", "0"},
  };
  expectCases(cases);
  expectCases(cases, Dialect::Jet);
  expectCases({
      {"select case when 'a_b' like 'a!_b' escape '!' then 1 else 0 end", "1"},
      {"select case when 'axb' like 'a!_b' escape '!' then 1 else 0 end", "0"},
  });
  run("insert into r (s) values ('ab   ')");
  run("insert into r (s) values ('a%')");
  run("insert into r (s) values ('B%')");
  expectCases({{"select count(*) from r where s like '%b'", "1"},
               // a pattern from a column changes from row to row ('ab   ' matches
               // itself, 'a%' two values, 'B%' one)
               {"select count(*) from r x, r y where y.s like x.s", "4"}});
}

TEST_F(SqlServerTypes, LikeDropsTrailingBlanksOfTheValueOnlyForNonUnicodeText) {
  run("insert into r (id, s, nm) values (1, 'ab ', N'ab ')");
  run("insert into r (id, s, nm) values (2, 'ab', N'ab')");
  run("insert into r (id, s, nm) values (3, 'ab  ', N'ab  ')");
  expectCases({
      // varchar: the value's blanks may be left out, the pattern's all count
      {"select count(*) from r where s like 'ab'", "3"},
      {"select count(*) from r where s like 'ab '", "2"},
      {"select count(*) from r where s like 'ab  '", "1"},
      {"select count(*) from r where s like 'ab   '", "0"},
      // nvarchar: every blank counts
      {"select count(*) from r where nm like 'ab'", "1"},
      {"select count(*) from r where nm like 'ab '", "1"},
      {"select count(*) from r where nm not like 'ab'", "2"},
      {"select count(*) from r where nm like 'ab%'", "3"},
      {"select count(*) from r where nm like 'a!_b ' escape '!'", "0"},
      // a Unicode pattern makes the match a Unicode one
      {"select count(*) from r where s like N'ab'", "1"},
      {"select count(*) from r where rtrim(nm) like 'ab'", "3"},
  });
}

TEST_F(SqlServerTypes, CharColumnsAreBlankPaddedToTheirLength) {
  run("insert into r (c) values ('ab')");
  run("insert into r (c) select 'xyz'");
  expectCases({
      {"select c + '|' from r where id = 1", "ab   |"},
      {"select c + '|' from r where id = 2", "xyz  |"},
      {"select len(c) from r where id = 1", "2"},
      {"select count(*) from r where c = 'ab'", "1"},
  });
  run("update r set c = 'q' where id = 1");
  expectCases({{"select c + '|' from r where id = 1", "q    |"}});
  EXPECT_THROW(run("insert into r (c) values ('abcdef')"), db::Error);
}

TEST_F(SqlServerTypes, DateTimesAreHeldToThreeHundredthsOfASecond) {
  run("insert into r (id, dt) values (1, '2024-05-02 10:00:00.998')");
  run("insert into r (id, dt) values (2, '2024-05-02 00:00:00')");
  run("insert into r (id, dt) values (3, '2024-05-01 23:59:59.999')");
  run("insert into r (id, dt) values (4, '')");
  expectCases({
      {"select dt from r where id = 1", "2024-05-02 10:00:00.997"},
      {"select convert(varchar(30), dt, 121) from r where id = 3", "2024-05-02 00:00:00.000"},
      {"select count(*) from r where dt between '2024-05-01' and '2024-05-01 23:59:59.999'", "2"},
      {"select count(*) from r where dt between '2024-05-01' and '2024-05-01 23:59:59.997'", "0"},
      {"select convert(varchar(30), dt, 121) from r where id = 4", "1900-01-01 00:00:00.000"},
      {"select count(*) from r where dt = '1900-01-01'", "1"},
      {"select convert(varchar(30), cast('2024-05-02 10:00:00.002' as datetime), 121)", "2024-05-02 10:00:00.003"},
      // an IN list meets a date-time expression as instants, not as texts
      {"select count(*) from r where dateadd(day, 1, dt) in ('2024-05-03', '2024/05/03 10:00:00.997')", "3"},
      {"select count(*) from r where isnull(dt, '') in ('2024-05-02')", "2"},
      {"select count(*) from r where dateadd(day, 1, dt) not in ('2024-05-03')", "2"},
      {"select count(*) from r where '2024/5/2' in (dt, dateadd(day, 1, dt))", "2"},
      // and so does a query of date-times, whatever form the day is written in
      {"select case when '2024-05-02' in (select dt from r where id > 1) then 1 else 0 end", "1"},
      {"select case when '2024/5/2 10:00:00.997' in (select dt from r where id = 1) then 1 else 0 end", "1"},
      {"select case when '2024-05-02' not in (select dt from r) then 1 else 0 end", "0"},
      {"select case when '2024-05-03' not in (select dt from r) then 1 else 0 end", "1"},
      {"select case when '2024-05-02' in (select dt from r where id = 4 union select dt from r where id = 3) "
       "then 1 else 0 end", "1"},
      {"select count(*) from r where dt in (select '2024-05-02')", "2"},
      {"select sum(case dateadd(day, 1, dt) when '2024-05-03' then 1 else 0 end) from r", "2"},
      {"select sum(case isnull(dt, '') when '2024/05/02 10:00:00.997' then 1 else 0 end) from r", "1"},
  });
  run("update r set dt = '' where id = 1");
  expectCases({{"select convert(varchar(30), dt, 121) from r where id = 1", "1900-01-01 00:00:00.000"}});
}

TEST_F(SqlServerTypes, AFractionOfMoreThanThreeDigitsIsNoDateTime) {
  const std::vector<Case> cases = {
      {"select isdate('2024-05-02 10:00:00.123')", "1"},
      {"select isdate('2024-05-02 10:00:00.1234')", "0"},
      {"select isdate('2024-05-02 10:00:00.1234567')", "0"},
  };
  expectCases(cases);
  expectCases(cases, Dialect::Jet);
  EXPECT_THROW(text("select cast('2024-05-02 10:00:00.1234' as datetime)"), db::Error);
  EXPECT_THROW(run("insert into r (dt) values ('2024-05-02 10:00:00.1234')"), db::Error);
}

TEST_F(SqlServerTypes, TextThatLooksLikeADateStaysText) {
  // the operation log keeps its time as text
  for (const char *sj : {"2024-05-02 10:00:00", "2024-5-3 09:00:00", "2024-05-10 08:00:00"}) {
    run((std::string("insert into r (sj, dt) values ('") + sj + "', '" + sj + "')").c_str());
  }
  expectCases({
      {"select count(*) from r where sj between '2024-05-02' and '2024-05-09'", "1"},
      {"select count(*) from r where dt between '2024-05-02' and '2024-05-09'", "2"},
      {"select max(sj) from r", "2024-5-3 09:00:00"},
      {"select min(sj) from r", "2024-05-02 10:00:00"},
      {"select max(dt) from r", "2024-05-10 08:00:00"},
      {"select count(*) from r where sj = '2024-05-02 10:00'", "0"},
      {"select count(*) from r where dt = '2024-05-02 10:00'", "1"},
      {"select count(*) from r where cast(sj as datetime) between '2024-05-02' and '2024-05-09'", "2"},
      {"select count(*) from r where dt = sj", "3"},
      {"select count(*) from r where sj = dt", "3"},
      {"select top 1 sj from r order by sj desc", "2024-5-3 09:00:00"},
      {"select top 1 sj from r order by cast(sj as datetime) desc", "2024-05-10 08:00:00"},
  });
  expectCases({{"select max(sj) from r", "2024-5-3 09:00:00"},
               {"select count(*) from r where sj between '2024-05-02' and '2024-05-09'", "1"}},
              Dialect::Jet);
}

TEST_F(SqlServerTypes, ChineseSortsByPinyin) {
  for (const char *name : {"张三", "李四", "阿明", "白云", "Zoe", "赵六 "}) {
    run((std::string("insert into r (nm) values ('") + name + "')").c_str());
  }
  const QStringList expected = {"Zoe", "阿明", "白云", "李四", "张三", "赵六 "};
  EXPECT_EQ(column("select nm from r order by nm"), expected);
  EXPECT_EQ(column("select nm from r order by nm", Dialect::Jet), expected);
  EXPECT_EQ(column("select max(nm) from r"), QStringList{"赵六 "});
  expectCases({{"select count(*) from r where nm = '赵六'", "1"},
               {"select count(*) from r where nm > '李'", "3"}});
}

TEST_F(SqlServerTypes, BitTakesTrueFalseAndNonzero) {
  run("insert into r (id, b) values (1, 'TRUE')");
  run("insert into r (id, b) values (2, 'false')");
  run("insert into r (id, b) values (3, 5)");
  run("insert into r (id, b) values (4, -1)");
  run("insert into r (id, b) values (5, 0)");
  expectCases({
      {"select b from r where id = 1", "1"},
      {"select b from r where id = 2", "0"},
      {"select b from r where id = 3", "1"},
      {"select b from r where id = 4", "1"},
      {"select count(*) from r where b = 'TRUE'", "3"},
      {"select count(*) from r where b = 'False'", "2"},
      {"select count(*) from r where b = 1", "3"},
  });
  run("update r set b = 'true' where id = 5");
  expectCases({{"select b from r where id = 5", "1"}});
}

TEST_F(SqlServerTypes, SmallerConversions) {
  run("insert into r (n) values (1)");
  run("insert into r (n) values (2)");
  run("insert into r (n) values (3)");
  run("delete from r");
  expectCases({
      {"select ident_current('r')", "3"},
      {"select ident_current('dbo.r')", "3"},
      {"select ident_current('nosuchtable')", nullptr},
      // days from 1900-01-01, rounded
      {"select cast(cast('2024-05-02 12:00' as datetime) as int)", "45413"},
      {"select cast(cast('2024-05-02 11:59' as datetime) as int)", "45412"},
      {"select convert(int, cast('2024-05-02 18:00' as datetime))", "45413"},
  });
  expectCases({
      {"select CInt(2.5)", "2"},
      {"select CInt(3.5)", "4"},
      {"select CInt(-2.5)", "-2"},
      {"select CInt(2.51)", "3"},
      {"select CLng(6.5)", "6"},
      {"select CLng('7.5')", "8"},
  },
              Dialect::Jet);
}

TEST_F(SqlServerTypes, InWithASubqueryConvertsTextAsEqualsDoes) {
  run("insert into r (id, s, n, d) values (1, '1.50', 10, 1.5)");
  run("insert into r (id, s, n, d) values (2, '10', 2, 10)");
  run("insert into r (id, s, n, d) values (3, null, 3, 3)");
  expectCases({
      {"select case when 1.5 in (select s from r) then 1 else 0 end", "1"},
      {"select case when 1.5 not in (select s from r where id < 3) then 1 else 0 end", "0"},
      {"select case when 1.5 in (select s from r where id = 2 union select s from r where id = 1) then 1 else 0 end",
       "1"},
      {"select count(*) from r where n in (select s from r where id = 2)", "1"},
      {"select count(*) from r where d in (select s from r)", "2"},
      {"select count(*) from r where s in (select d from r)", "2"},
      {"select count(*) from r where s in (select n + 8 from r union all select 99.5)", "1"},
      {"select count(*) from r x where exists (select 1 from r y where y.n in (select s from r z where z.id = x.id "
       "and z.id = 2))",
       "1"},
      // the same rule as a list
      {"select count(*) from r where s in (1.5, 10)", "2"},
      {"select case when 1.5 in (s, '7') then 1 else 0 end from r where id = 1", "1"},
      // text against text stays text
      {"select count(*) from r where s in (select '1.5')", "0"},
  });
  // '1.50' is no int, and 'abc' no number at all
  run("insert into r (id, s) values (4, 'abc')");
  for (const char *sql : {"select count(*) from r where n in (select s from r where id = 1)",
                          "select count(*) from r where d in (select s from r)"}) {
    statement_cases::expectRefused(sql, "Conversion failed", [&](const char *s) { text(s); });
  }
}

TEST_F(SqlServerTypes, WholeResultsBesideDecimalsAreDecimals) {
  run("insert into r (id, n, d) values (1, 10, 2.5)");
  expectCases({
      {"select case when n > 5 then 1 else 2.5 end / 2 from r", "0.5"},
      {"select case n when 10 then 3 else 2.5 end / 2 from r", "1.5"},
      {"select case when n > 5 then 1 else d end / 4 from r", "0.25"},
      {"select case when n > 5 then n else d end / 4 from r", "2.5"},
      {"select iif(n > 5, 3, 2.5) / 2 from r", "1.5"},
      {"select coalesce(null, 3, 2.5) / 2", "1.5"},
      {"select case when n > 5 then 7 else 2.5e0 end / 2 from r", "3.5"},
      // whole numbers alone stay whole
      {"select case when n > 5 then 1 else 2 end / 2 from r", "0"},
      {"select case when n > 5 then 1 end / 2 from r", "0"},
  });
  const QVariant value =
      db.connection().select(QStringLiteral("select case when n > 5 then 1 else 2.5 end from r")).field(0, 0).value();
  EXPECT_EQ(value.typeId(), QMetaType::Double);
  EXPECT_EQ(value.toDouble(), 1.0);
}

TEST_F(SqlServerTypes, TheConnectedDatabaseMayBeNamed) {
  run("insert into hotel.dbo.r (id, je) values (1, 1.23456)");
  run("insert into [HOTEL]..r (id, je) values (2, 2)");
  run("update hotel.dbo.r set n = 5 where hotel.dbo.r.id = 1");
  expectCases({
      {"select je from hotel.dbo.r where id = 1", "1.2346"},  // the column's type is still known
      {"select count(*) from hotel..r", "2"},
      {"select count(*) from [hotel].[dbo].[r]", "2"},
      {"select hotel.dbo.r.n from hotel.dbo.r where id = 1", "5"},
      {"select count(*) from hotel.dbo.r x join dbo.r y on x.id = y.id", "2"},
      {"select count(*) from r where exists (select 1 from hotel..r z where z.id = r.id and z.n = 5)", "1"},
  });
  run("delete from hotel.dbo.r where id = 2");
  expectCases({{"select count(*) from r", "1"}});
  for (const char *sql : {"select count(*) from other.dbo.r", "select count(*) from other..r",
                          "insert into other.dbo.r (id) values (3)", "select * into other.dbo.x from r"}) {
    try {
      run(sql);
      ADD_FAILURE() << sql << ": ran";
    } catch (const db::Error &e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("'other'"))) << sql << ": " << e.message().toStdString();
    }
  }
}

TEST_F(SqlServerTypes, AWrittenWholeDivisorHasOnlyItsOwnDigits) {
  run("insert into r (n, d) values (3, 1)");
  expectCases({
      // numeric(2,1) / numeric(1,0): scale max(6, 1 + 1 + 1)
      {"select 1.0/3", "0.333333"},
      {"select 1.0/-3", "-0.333333"},
      {"select 2.0/3", "0.666666"},
      // numeric(4,1) / numeric(5,0): scale 7
      {"select 100.5/12345", "0.0081409"},
      {"select d/3 from r", "0.333333"},
      // an int column keeps the ten digits of its type: scale 12
      {"select 1.1/n from r", "0.366666666666"},
      {"select 7/2", "3"},
  });
}

TEST_F(SqlServerTypes, DatalengthCountsTheBytesOfTheStoredValue) {
  run("create table w (id int, s varchar(10), nm nvarchar(10), c char(5), n int, k smallint, b bit, dt datetime, "
      "sd smalldatetime, je money, d decimal(18,2), d5 decimal(5,1), f float)");
  run("insert into w values (1, 'ab ', N'中文a', 'ab', 1, 1, 1, '2024-05-02', '2024-05-02', 1, 1, 1, 1)");
  run("insert into w (id, s) values (2, '中文')");
  expectCases({
      {"select datalength(s) from w where id = 1", "3"},  // trailing blanks count
      {"select datalength(s) from w where id = 2", "4"},  // GBK: two bytes a Chinese character
      {"select datalength(nm) from w where id = 1", "6"},
      {"select datalength(c) from w where id = 1", "5"},
      {"select datalength(n) from w where id = 1", "4"},
      {"select datalength(k) from w where id = 1", "2"},
      {"select datalength(b) from w where id = 1", "1"},
      {"select datalength(dt) from w where id = 1", "8"},
      {"select datalength(sd) from w where id = 1", "4"},
      {"select datalength(je) from w where id = 1", "8"},
      {"select datalength(d) from w where id = 1", "9"},
      {"select datalength(d5) from w where id = 1", "5"},
      {"select datalength(f) from w where id = 1", "8"},
      {"select datalength(nm) from w where id = 2", nullptr},
      {"select datalength('abc')", "3"},
      {"select datalength(N'abc')", "6"},
      {"select datalength('')", "0"},
      {"select datalength(s + 'x') from w where id = 1", "4"},
  });
}

TEST_F(SqlServerTypes, DatenameGivesThePartsThatNeedNoLanguage) {
  expectCases({
      {"select datename(year, '2024-05-02 10:07:09.997')", "2024"},
      {"select datename(dd, '2024-05-02 10:07:09.997')", "2"},
      {"select datename(dy, '2024-05-02')", "123"},
      {"select datename(minute, '2024-05-02 10:07:09.997') + '|'", "7|"},
      {"select datename(ms, '2024-05-02 10:07:09.997')", "997"},
      {"select datename(year, null)", nullptr},
  });
  for (const char *sql : {"select datename(month, getdate())", "select datename(dw, getdate())"}) {
    try {
      text(sql);
      ADD_FAILURE() << sql << ": ran";
    } catch (const db::Error &e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("language"))) << e.message().toStdString();
    }
  }
}

TEST_F(SqlServerTypes, AccessDividesInFloatingPointAndRoundsForBackslashAndMod) {
  auto jet = db.connect(Dialect::Jet);
  jet->execute(QStringLiteral("create table jr (id counter primary key, je currency, c currency, n long)"));
  jet->execute(QStringLiteral("insert into jr (je, c, n) values (10, 4, 3)"));
  expectCases(
      {
          {"select 5/2", "2.5"},
          {"select -7/2", "-3.5"},
          {"select 6/3", "2"},
          {"select 1/3", "0.3333333333333333"},
          {"select '5'/2", "2.5"},
          // both operands rounded to whole numbers first, a half to the even one
          {"select 7\\2", "3"},
          {"select -7\\2", "-3"},
          {"select 7.5\\2", "4"},
          {"select 6.5\\2", "3"},
          {"select 7 mod 3", "1"},
          {"select -7 mod 3", "-1"},
          {"select 7 mod -3", "1"},
          {"select 5.5 mod 2", "0"},
          {"select 6.5 mod 4", "2"},
          // * and / bind before \, \ before Mod, Mod before + and -
          {"select 7\\2*3", "1"},
          {"select 7 \\ 2 mod 2", "1"},
          {"select 7 mod 4 * 2", "7"},
          {"select 2 + 7 mod 4", "5"},
          // Currency divided gives a Double, not four decimals
          {"select je / n from jr", "3.3333333333333335"},
          {"select je / c from jr", "2.5"},
          {"select je \\ n from jr", "3"},
          {"select je mod n from jr", "1"},
          {"select null / 2", nullptr},
          {"select 5 mod null", nullptr},
      },
      Dialect::Jet);
  for (const char *sql : {"select 5/0", "select 5\\0", "select 5 mod 0", "select 5 \\ 0.4"}) {
    EXPECT_THROW(text(sql, Dialect::Jet), db::Error) << sql;
  }
  // SQL Server keeps whole numbers whole
  expectCases({{"select 5/2", "2"}, {"select -7 % 3", "-1"}});
}

}  // namespace
