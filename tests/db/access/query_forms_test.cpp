// The query forms that report definitions written for SQL Server 2005 use:
// common table expressions, TOP .. WITH TIES and PERCENT, window functions,
// PIVOT and UNPIVOT, CROSS and OUTER APPLY. Each expected answer is the one
// SQL Server gives for the rows below, worked out by hand; the cases that
// meet a rule of the engine (exact money sums, case-insensitive texts,
// date-times compared as instants, integer averages) say so.

#include <gtest/gtest.h>

#include "db/core/error.h"
#include "statement_table_test.h"

using statement_cases::Case;  // expected: rows joined by ";", fields by "|", NULL as "<null>"

namespace {

class QueryForms : public StatementTableTest {
 protected:
  void SetUp() override {
    run("create table zwb (id int identity(1,1) primary key, dh varchar(10), xmlx nvarchar(20), je money, "
        "idate datetime, rs int, bz varchar(10))");
    // 'r1' and 'R1' are one bill to SQL Server's case-insensitive collation.
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('R1', N'房租', 200, '2024-05-01 10:00:00', 2, 'a')");
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('r1', N'餐费', 35.5, '2024-05-02 12:00:00', 1, 'B')");
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('R2', N'房租', 180, '2024-05-02 11:00:00', 2, 'c')");
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('R2', N'餐费', 0.1, '2024-05-02 13:00:00', 1, 'A')");
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('R2', N'餐费', 0.2, '2024-05-03 09:00:00', 1, 'b')");
    run("insert into zwb (dh, xmlx, je, idate, rs, bz) values ('R3', N'房租', 180, '2024-05-03 10:00:00', 3, 'D')");
  }
};

TEST_F(QueryForms, CommonTableExpressions) {
  expectCases({
      {"with t as (select dh, sum(je) as total from zwb group by dh) select total from t order by total",
       "180;180.3;235.5"},
      {"with big as (select dh, je from zwb where je > 1), n as (select dh, count(*) as c from big group by dh) "
       "select c from n order by c desc",
       "2;1;1"},
      {";with t as (select 1 as a) select a from t", "1"},
      {"with t as (select 1 as a) select a from t;", "1"},
      // recursive: union all referring to itself
      {"with d(n) as (select 1 union all select n + 1 from d where n < 5) select sum(n) from d", "15"},
      // collation: the CTE's column keeps the case-insensitive comparison of its table's
      {"with t(k, v) as (select dh, je from zwb) select count(*) from t where k = 'r2'", "3"},
      {"with t as (select left(dh, 2) as k from zwb) select count(distinct k) from t", "3"},
      // money: the sum of 0.1 and 0.2 is 0.3 exactly
      {"with t as (select je from zwb where dh = 'R2' and xmlx = N'餐费') select sum(je) from t", "0.3"},
      // date-times: a recursive calendar compares its days with a text as instants
      {"with d(dt) as (select cast('2024-05-01' as datetime) union all select dateadd(day, 1, dt) from d "
       "where dt < '2024-05-03') select convert(varchar(10), d.dt, 120), sum(z.je) from d left join zwb z "
       "on z.idate >= d.dt and z.idate < dateadd(day, 1, d.dt) group by d.dt order by d.dt",
       "2024-05-01|200;2024-05-02|215.6;2024-05-03|180.2"},
      // types: an average of whole numbers stays whole inside a CTE
      {"with t as (select rs from zwb) select avg(rs) from t", "1"},
  });
  // SQL Server's rule: a statement before WITH ends with ";"
  expectRefused("select 1 with t as (select 1 as a) select a from t", ";");
  // a recursion past SQL Server's limit of 100 levels is an error, not an endless query
  expectRefused("with d(n) as (select 1 union all select n + 1 from d) select count(*) from d", "maximum recursion");
  expectRefused("with d(n) as (select 1 union all select n + 1 from d where n < 200) select count(*) from d "
                "option (maxrecursion 150)",
                "maximum recursion 150");
  expectCases({
      {"with d(n) as (select 1 union all select n + 1 from d where n < 100) select count(*) from d", "100"},
      {"with d(n) as (select 1 union all select n + 1 from d where n < 200) select count(*) from d "
       "option (maxrecursion 0)",
       "200"},
      {"with d(n) as (select 1 union all select n + 1 from d where n < 200) select count(*) from d "
       "option (maxrecursion 300)",
       "200"},
  });
}

TEST_F(QueryForms, TopWithTiesAndPercent) {
  expectCases({
      {"select top 2 with ties je from zwb order by je desc", "200;180;180"},
      {"select top 40 percent id from zwb order by id", "1;2;3"},  // 6 rows x 40% = 2.4, rounded up
      {"select top 1 percent id from zwb order by id", "1"},
      {"select top 0 percent id from zwb order by id", ""},
      {"select top 100 percent id from zwb order by id desc", "6;5;4;3;2;1"},
      {"select top 20 percent with ties je from zwb order by je desc", "200;180;180"},
      {"select top (1) with ties dh as k, sum(je) as total from zwb group by dh order by total", "R3|180"},
      // collation: 'R1' and 'r1' tie
      {"select sum(je) from zwb where id in (select top 1 with ties id from zwb order by dh)", "235.5"},
      // money: the three R2 rows tie, and their sum is exact
      {"select sum(je) from (select top 3 with ties je from zwb order by dh desc) t", "360.3"},
      {"select sum(je) from (select top 50 percent je from zwb order by je) t", "35.8"},
      // types: whole-number averages of 1 tie (R1's 1.5 and R2's 1.33 would not)
      {"select count(*) from (select top 1 with ties dh from zwb group by dh order by avg(rs)) t", "2"},
      // date-times: the rows of the last day tie on their midnight
      {"select count(*) from (select top 1 with ties id from zwb "
       "order by cast(convert(varchar(10), idate, 120) as datetime) desc) t",
       "2"},
  });
  expectRefused("select top 2 with ties je from zwb", "ORDER BY");
  // a statement of the same form as "top 40 percent" above is checked for itself
  expectRefused("select top 101 percent id from zwb order by id", "between 0 and 100");
}

TEST_F(QueryForms, WindowFunctions) {
  expectCases({
      // collation: R1 and r1 are one partition
      {"select id, row_number() over (partition by dh order by idate) from zwb order by id", "1|1;2|2;3|1;4|2;5|3;6|1"},
      {"select id, rank() over (order by je desc), dense_rank() over (order by je desc) from zwb order by id",
       "1|1|1;2|4|3;3|2|2;4|6|5;5|5|4;6|2|2"},
      {"select id, rank() over (order by dh) from zwb order by id", "1|1;2|1;3|3;4|3;5|3;6|6"},
      {"select id, ntile(4) over (order by id) from zwb order by id", "1|1;2|1;3|2;4|2;5|3;6|4"},
      {"select id, count(*) over (partition by left(dh, 2)) from zwb order by id", "1|2;2|2;3|3;4|3;5|3;6|1"},
      {"select count(*) over () from zwb where dh = 'r2'", "3;3;3"},
      {"select mn, mx from (select id, min(bz) over (partition by dh) as mn, max(bz) over (partition by dh) as mx "
       "from zwb) t where id = 1",
       "a|B"},
      // money: sums are exact
      {"select id, sum(je) over (partition by dh) from zwb order by id",
       "1|235.5;2|235.5;3|180.3;4|180.3;5|180.3;6|180"},
      {"select id, sum(je) over (order by id) from zwb order by id",
       "1|200;2|235.5;3|415.5;4|415.6;5|415.8;6|595.8"},
      {"select distinct avg(je) over (partition by dh) from zwb where dh = 'R2'", "60.1"},
      // types: an average of whole numbers is a whole number
      {"select id, avg(rs) over (partition by dh) from zwb order by id", "1|1;2|1;3|1;4|1;5|1;6|3"},
      // one partition a day, whatever the time
      {"select id, count(*) over (partition by convert(varchar(10), idate, 120)) from zwb order by id",
       "1|1;2|3;3|3;4|3;5|2;6|2"},
      {"select id from (select id, row_number() over (order by idate desc) as n from zwb) t where n <= 2 order by id",
       "5;6"},
  });
  expectRefused("select row_number() over (partition by dh) from zwb", "row_number");
  expectRefused("select rank() from zwb", "rank");
  expectRefused("select count(distinct dh) over () from zwb", "DISTINCT");
  expectRefused("select len(dh) over () from zwb", "len");
}

TEST_F(QueryForms, PivotAndUnpivot) {
  run("create table fx (dh varchar(10), fz money, cf money)");
  run("insert into fx (dh, fz, cf) values ('R1', 200, 35.5)");
  run("insert into fx (dh, fz, cf) values ('R2', 180, null)");
  expectCases({
      // collation: R1 and r1 are one row; money: 0.1 + 0.2 is 0.3
      {"select p.[房租], p.[餐费] from (select dh, xmlx, je from zwb) s pivot (sum(je) for xmlx in ([房租], [餐费])) p "
       "order by p.[房租] desc, p.[餐费]",
       "200|35.5;180|<null>;180|0.3"},
      {"select [房租], [餐费] from (select left(dh, 2) as k, xmlx, id from zwb) s "
       "pivot (count(id) for xmlx in ([房租], [餐费])) p order by [餐费]",
       "1|0;1|1;1|2"},
      // types: the names are values of the integer column
      {"select * from (select rs, je from zwb) s pivot (sum(je) for rs in ([1], [2], [3])) p", "35.8|380|180"},
      // a table's own columns group the rows
      {"select count(*), count([房租]), sum([房租]) from zwb pivot (sum(je) for xmlx in ([房租])) p", "6|3|560"},
      {"select dh, xm, je from fx unpivot (je for xm in (fz, cf)) u order by dh, xm", "R1|cf|35.5;R1|fz|200;R2|fz|180"},
      // collation: the names compare as texts of the database
      {"select sum(je) from (select dh, fz, cf from fx) s unpivot (je for xm in (fz, cf)) u where xm = 'FZ'", "380"},
  });
}

TEST_F(QueryForms, CrossAndOuterApply) {
  run("create table fh (dh varchar(10))");
  run("insert into fh (dh) values ('R1')");
  run("insert into fh (dh) values ('R4')");
  expectCases({
      // collation: 'R1' finds 'r1', whose charge is the latest
      {"select f.dh, x.je from fh f cross apply (select top 1 je from zwb z where z.dh = f.dh order by idate desc) x "
       "order by f.dh",
       "R1|35.5"},
      {"select f.dh, x.je from fh f outer apply (select top 1 je from zwb z where z.dh = f.dh order by je desc) x "
       "order by f.dh",
       "R1|200;R4|<null>"},
      {"select f.dh, x.je from fh g join (fh f cross apply (select top 1 je from zwb z where z.dh = f.dh "
       "order by je desc) x) on g.dh = f.dh",
       "R1|200"},
      // money: an exact sum per row
      {"select f.dh, x.total from fh f cross apply (select sum(je) as total from zwb z where z.dh = f.dh) x "
       "order by f.dh",
       "R1|235.5;R4|<null>"},
      {"select f.dh, x.n from fh f cross apply (select count(*) as n from zwb) x order by f.dh", "R1|6;R4|6"},
      // types: an average of whole numbers per row is a whole number
      {"select f.dh, x.a from fh f cross apply (select avg(rs) as a from zwb z where z.dh = f.dh) x order by f.dh",
       "R1|1;R4|<null>"},
  });
  expectRefused("select f.dh, x.je from fh f cross apply (select je from zwb z where z.dh = f.dh) x", "APPLY");
}

}  // namespace
