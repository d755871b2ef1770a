// getdate, datediff, dateadd, datepart, year/month/day, isdate and the date
// styles of convert. Expected values are SQL Server's (DATEFIRST 7).

#include "sqlitefixture.h"

#include "platform/clock.h"

namespace {

class DateFunction : public RuntimeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DateFunction, GivesSqlServerResult) { EXPECT_EQ(eval(GetParam().expression), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Datediff, DateFunction, ::testing::Values(
    Case{"datediff('day', '2024-05-01 23:59', '2024-05-02 00:01')", "1"},
    Case{"datediff('day', '2024-05-02 00:01', '2024-05-02 23:59')", "0"},
    Case{"datediff('second', '2024-05-02 03:00:00', '2024-05-02 03:00:20')", "20"},
    Case{"datediff('second', '2024-05-02 03:00:20', '2024-05-02 03:00:00')", "-20"},
    Case{"datediff('second', '2024-05-02 03:00:00.996', '2024-05-02 03:00:01')", "1"},
    Case{"datediff('second', '2024-05-02 03:00:00.999', '2024-05-02 03:00:01')", "0"},  // .999 is 01.000
    Case{"datediff('minute', '2024-05-02 03:00:59', '2024-05-02 03:01:00')", "1"},
    Case{"datediff('hour', '2024-05-02 03:59', '2024-05-02 04:00')", "1"},
    Case{"datediff('year', '2023-12-31', '2024-01-01')", "1"},
    Case{"datediff('month', '2024-01-31', '2024-02-01')", "1"},
    Case{"datediff('quarter', '2024-03-31', '2024-04-01')", "1"},
    Case{"datediff('week', '2024-05-04', '2024-05-05')", "1"},   // Saturday to Sunday
    Case{"datediff('week', '2024-05-05', '2024-05-11')", "0"},   // Sunday to Saturday
    Case{"datediff('millisecond', '2024-05-02', '2024-05-02 00:00:01.5')", "1500"},
    Case{"datediff('day', 0, '2024-05-02')", "45412"},
    Case{"datediff('day', '20240501', '2024/05/03')", "2"},
    Case{"datediff('day', NULL, '2024-05-02')", "NULL"},
    Case{"datediff('day', 'abc', '2024-05-02')",
         "error: Conversion failed when converting date and/or time from character string."},
    Case{"datediff('fortnight', '2024-05-01', '2024-05-02')",
         "error: 'fortnight' is not a recognized datediff option."},
    Case{"datediff('millisecond', '2000-01-01', '2024-01-01')",
         "error: The datediff function resulted in an overflow. The number of dateparts separating two "
         "date/time instances is too large."}));

INSTANTIATE_TEST_SUITE_P(Dateadd, DateFunction, ::testing::Values(
    Case{"dateadd('day', 1, '2024-05-02')", "'2024-05-03 00:00:00'"},
    Case{"dateadd('day', 1.9, '2024-05-02')", "'2024-05-03 00:00:00'"},
    Case{"dateadd('month', 1, '2024-01-31')", "'2024-02-29 00:00:00'"},
    Case{"dateadd('year', 1, '2024-02-29')", "'2025-02-28 00:00:00'"},
    Case{"dateadd('quarter', 1, '2024-11-30')", "'2025-02-28 00:00:00'"},
    Case{"dateadd('week', 2, '2024-05-02')", "'2024-05-16 00:00:00'"},
    Case{"dateadd('hour', -5, '2024-05-02 03:00')", "'2024-05-01 22:00:00'"},
    Case{"dateadd('second', 90, '2024-05-02 23:59:00')", "'2024-05-03 00:00:30'"},
    Case{"dateadd('millisecond', 5, '2024-05-02')", "'2024-05-02 00:00:00.005'"},
    Case{"dateadd('day', datediff('day', 0, '2024-05-02 15:30'), 0)", "'2024-05-02 00:00:00'"},
    Case{"dateadd('day', 1, '')", "'1900-01-02 00:00:00'"},
    Case{"dateadd('day', NULL, '2024-05-02')", "NULL"}));

INSTANTIATE_TEST_SUITE_P(Datepart, DateFunction, ::testing::Values(
    Case{"datepart('weekday', '2024-05-05')", "1"},  // Sunday
    Case{"datepart('weekday', '2024-05-02')", "5"},  // Thursday
    Case{"datepart('week', '2024-01-06')", "1"},
    Case{"datepart('week', '2024-01-07')", "2"},
    Case{"datepart('dayofyear', '2024-12-31')", "366"},
    Case{"datepart('quarter', '2024-05-02')", "2"},
    Case{"datepart('hour', '2024-05-02 15:04:05.250')", "15"},
    Case{"datepart('minute', '2024-05-02 15:04:05.250')", "4"},
    Case{"datepart('second', '2024-05-02 15:04:05.250')", "5"},
    Case{"datepart('millisecond', '2024-05-02 15:04:05.250')", "250"},
    Case{"year('2024-05-02')", "2024"},
    Case{"month('2024-05-02')", "5"},
    Case{"day('2024-05-02')", "2"},
    Case{"year(0)", "1900"},
    Case{"year('')", "1900"},
    Case{"month(NULL)", "NULL"}));

INSTANTIATE_TEST_SUITE_P(Isdate, DateFunction, ::testing::Values(
    Case{"isdate('2012-1-1 12:00')", "1"},
    Case{"isdate('2024-05-02T03:00:00')", "1"},
    Case{"isdate('20240502')", "1"},
    Case{"isdate('05/02/2024')", "1"},
    Case{"isdate('May 2 2024')", "1"},
    Case{"isdate('12:30')", "1"},
    Case{"isdate('abc')", "0"},
    Case{"isdate('')", "0"},
    Case{"isdate(NULL)", "0"},
    Case{"isdate('2024-02-30')", "0"},
    Case{"isdate('2024-05-02 25:00')", "0"},
    Case{"isdate('1700-01-01')", "0"},
    Case{"isdate(12)", "0"}));

INSTANTIATE_TEST_SUITE_P(ConvertDates, DateFunction, ::testing::Values(
    Case{"convert('varchar(10)', '2024-05-02 03:04:05', 120)", "'2024-05-02'"},
    Case{"convert('varchar(19)', '2024-5-2 3:04:05', 120)", "'2024-05-02 03:04:05'"},
    Case{"convert('varchar(23)', '2024-05-02 03:04:05.007', 121)", "'2024-05-02 03:04:05.007'"},
    Case{"convert('varchar', '2024-05-02 03:04:05', 121)", "'2024-05-02 03:04:05.000'"},
    Case{"convert('varchar(10)', '2024-05-02', 23)", "'2024-05-02'"},
    Case{"convert('varchar(8)', '2024-05-02', 112)", "'20240502'"},
    Case{"convert('varchar(8)', '2024-05-02 15:04:05', 108)", "'15:04:05'"},
    Case{"convert('varchar(10)', '2024-05-02', 101)", "'05/02/2024'"},
    Case{"convert('varchar(10)', '2024-05-02', 103)", "'02/05/2024'"},
    Case{"convert('varchar(10)', '2024-05-02', 111)", "'2024/05/02'"},
    Case{"convert('varchar(8)', '2024-05-02', 1)", "'05/02/24'"},
    Case{"convert('varchar(30)', '2024-05-02 15:04:05', 100)", "'May  2 2024  3:04PM'"},
    Case{"convert('varchar(30)', '2024-05-12 00:04:05', 0)", "'May 12 2024 12:04AM'"},
    Case{"convert('varchar(30)', '2024-05-02 15:04:05.123', 113)", "'02 May 2024 15:04:05:123'"},
    Case{"convert('varchar(30)', '2024-05-02 15:04:05', 126)", "'2024-05-02T15:04:05'"},
    Case{"convert('varchar(10)', getdate(), 120) = convert('varchar(10)', t_today(), 120)", "1"},
    Case{"convert('datetime', '2024-5-2')", "'2024-05-02 00:00:00'"},
    Case{"convert('datetime', '')", "'1900-01-01 00:00:00'"},
    Case{"convert('datetime', '02/05/2024', 103)", "'2024-05-02 00:00:00'"},
    Case{"convert('datetime', 45412)", "'2024-05-02 00:00:00'"},
    Case{"convert('datetime', 45412.75)", "'2024-05-02 18:00:00'"},
    Case{"convert('datetime', 'May  2 2024  3:04PM')", "'2024-05-02 15:04:00'"},
    Case{"convert('datetime', 'abc')",
         "error: Conversion failed when converting date and/or time from character string."},
    Case{"convert('datetime', '1700-01-01')",
         "error: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
    Case{"convert('smalldatetime', '2024-05-02 03:04:29.998')", "'2024-05-02 03:04:00'"},
    Case{"convert('smalldatetime', '2024-05-02 03:04:29.999')", "'2024-05-02 03:05:00'"},
    Case{"convert('date', '2024-05-02 15:00')", "'2024-05-02 00:00:00'"},
    Case{"convert('int', '2024-05-02 18:00')", "45413"}));

TEST_F(RuntimeTest, GetdateReadsTheInjectableClock) {
  platform::ClockOverride clock(QDateTime(QDate(2024, 5, 2), QTime(3, 4, 5, 678)));
  EXPECT_EQ(eval("getdate()"), "'2024-05-02 03:04:05.678'");
  EXPECT_EQ(eval("t_today()"), "'2024-05-02 00:00:00'");
  exec("create table yhlog(ipadd text, worktime DATETIME COLLATE TSQLDATE)");
  exec("insert into yhlog values('a', '2024-05-02 03:03:50'), ('b', '2024-05-02 03:04:30'), "
       "('c', '2024-05-02 03:03:40'), ('d', NULL), ('e', 'garbage')");
  exec("update yhlog set worktime = '2012-11-01 00:00:00' where isdate(worktime) = 0");
  EXPECT_EQ(query("select group_concat(ipadd) from yhlog where datediff('second', worktime, getdate()) "
                  "between -20 and 20"),
            "'a'");
  EXPECT_EQ(query("select count(*) from yhlog where worktime = '2012-11-01'"), "2");
}

TEST_F(RuntimeTest, GetdateIsReadOncePerStatementRun) {
  int ticks = 0;
  platform::ClockOverride clock([&ticks] { return QDateTime(QDate(2024, 5, 2), QTime(3, 0, ticks++ % 60)); });
  // As in SQL Server, every row of one query sees the same getdate().
  EXPECT_EQ(query("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) "
                  "select count(distinct getdate()) from n"),
            "1");
  // The next run reads the clock again.
  std::string first = eval("getdate()");
  EXPECT_NE(eval("getdate()"), first);
}

}  // namespace
