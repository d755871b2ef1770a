// Further T-SQL forms of report statements: ALL, ANY and SOME with a subquery,
// VALUES as a table and derived-table column lists, views, DELETE and UPDATE
// through a common table expression, computed columns, ADD .. DEFAULT .. WITH
// VALUES, the IDENTITY function and SET IDENTITY_INSERT, MERGE, soundex and
// difference. Each table names the page of SQL Server's
// documentation whose example and answer it takes; the other answers follow
// the rules those pages state, worked out by hand for the rows below.

#include <gtest/gtest.h>

#include "db/core/error.h"
#include "statement_table_test.h"

using statement_cases::Case;  // expected: rows joined by ";", fields by "|", NULL as "<null>"

namespace {

class TsqlForms : public StatementTableTest {
 protected:
  void SetUp() override {
    run("create table T1 (ID int)");
    for (const char *id : {"1", "2", "3", "4"}) run((std::string("insert T1 values (") + id + ")").c_str());
    // N holds a NULL beside 2 and 3.
    run("create table N (v int)");
    run("insert into N values (2)");
    run("insert into N values (3)");
    run("insert into N values (null)");
  }
  // The answers, and the same from a connection opened afresh on the file.
  void expectCasesStored(const char *source, const std::vector<Case> &cases) {
    expectCases(source, cases);
    auto reopened = db.connect(db::Dialect::TSql);
    SCOPED_TRACE("reopened");
    statement_cases::expectAnswers(cases, [&](const char *sql) { return statement_cases::rowsText(*reopened, sql); });
  }
  // Refusals here are of statements of every kind, not only queries.
  void expectRefused(const char *sql, const char *named) {
    statement_cases::expectRefused(sql, named, [this](const char *s) { run(s); });
  }
};

TEST_F(TsqlForms, AllAnyAndSomeCompareWithEveryRowOfTheSubquery) {
  expectCases("SOME | ANY (Transact-SQL), ALL (Transact-SQL)", {
      {"select case when 3 < some (select ID from T1) then 'TRUE' else 'FALSE' end", "TRUE"},
      {"select case when 3 < any (select ID from T1) then 'TRUE' else 'FALSE' end", "TRUE"},
      {"select case when 3 < all (select ID from T1) then 'TRUE' else 'FALSE' end", "FALSE"},
      {"select case when 0 < all (select ID from T1) then 'TRUE' else 'FALSE' end", "TRUE"},
      // Values 2 and 3: = SOME holds for 2, = ALL does not.
      {"select case when 2 = some (select v from N where v is not null) then 'TRUE' else 'FALSE' end", "TRUE"},
      {"select case when 2 = all (select v from N where v is not null) then 'TRUE' else 'FALSE' end", "FALSE"},
      {"select ID from T1 where ID >= all (select ID from T1)", "4"},
      {"select ID from T1 where ID <> any (select ID from T1 where ID > 2) order by ID", "1;2;3;4"},
      {"select ID from T1 where ID !> all (select ID from T1 where ID > 2) order by ID", "1;2;3"},
      // ALL over no rows is true, ANY over no rows false.
      {"select count(*) from T1 where ID > all (select ID from T1 where ID > 9)", "4"},
      {"select count(*) from T1 where ID > any (select ID from T1 where ID > 9)", "0"},
      // A subquery that reads the row of the query around it.
      {"select ID from T1 o where ID > all (select v from N where v < o.ID + 1) order by ID", "1;4"},
  });
}

TEST_F(TsqlForms, AllAndAnyAreUnknownWhereANullDecidesNothing) {
  // A NULL compared is UNKNOWN, as IN (Transact-SQL) says of IN and NOT IN,
  // which are = ANY and <> ALL: neither the test nor its negation keeps the row.
  expectCases("IN (Transact-SQL)", {
      {"select ID from T1 where ID = any (select v from N) order by ID", "2;3"},
      {"select ID from T1 where ID <> all (select v from N)", ""},
      {"select ID from T1 where not (ID <> all (select v from N)) order by ID", "2;3"},
      // 4 > 2 and 4 > 3, the NULL leaves 4 > ALL unknown; 1 > 2 is false.
      {"select ID from T1 where ID > all (select v from N)", ""},
      {"select ID from T1 where not (ID > all (select v from N)) order by ID", "1;2;3"},
      // 1 < 2 decides ANY whatever the NULL; for 3 and 4 it stays unknown.
      {"select ID from T1 where ID < any (select v from N) order by ID", "1;2"},
      {"select ID from T1 where not (ID < any (select v from N))", ""},
      {"select count(*) from T1 where null > any (select ID from T1)", "0"},
      {"select count(*) from T1 where not (null > any (select ID from T1))", "0"},
  });
  expectRefused("select ID from T1 where ID > all (select ID, ID from T1)", "Only one expression");
  expectRefused("select ID from T1 where ID > all (select * from T1)", "SELECT *");
}

TEST_F(TsqlForms, ValuesAsATableAndColumnListsNameTheColumns) {
  expectCases("Table Value Constructor (Transact-SQL)", {
      {"select a, b from (values (1, 2), (3, 4), (5, 6), (7, 8), (9, 10)) as MyTable(a, b) order by a",
       "1|2;3|4;5|6;7|8;9|10"},
      {"select * from (values ('x', null), ('y', 2)) v (name, n) where n is null", "x|<null>"},
      {"select t.ID, v.label from T1 t join (values (1, 'one'), (2, 'two')) v (id, label) on v.id = t.ID "
       "order by t.ID",
       "1|one;2|two"},
      // A column is of the highest number type among its rows: 1 and 2.5 are
      // decimals, and half of 1 is not 0.
      {"select a / 2 from (values (1), (2.5)) v (a)", "0.5;1.25"},
      {"select x / 2 from (select 1 union all select 2.5) d (x)", "0.5;1.25"},
      {"select sum(a) / 2 from (values (1), (cast(2 as money))) v (a)", "1.5"},
  });
  expectCases("FROM clause plus JOIN, APPLY, PIVOT (Transact-SQL): derived_table column_alias", {
      {"select x, y from (select ID, ID * 10 from T1 where ID < 3) d (x, y) order by x", "1|10;2|20"},
      {"select k from (select top 2 ID as v from T1 order by v desc) d (k) order by k", "3;4"},
      {"select s from (select ID from T1 where ID = 1 union all select 7) d (s) order by s", "1;7"},
  });
  expectRefused("select * from (values (1, 2), (3)) v (a, b)", "same number of values");
  expectRefused("select * from (values (1)) v", "No column name");
  std::string manyRows = "select count(*) from (values (0)";
  for (int i = 1; i <= 500; ++i) manyRows += ", (" + std::to_string(i) + ")";
  expectRefused((manyRows + ") v (n)").c_str(), "more than 500 rows");
  expectRefused("select * from (select ID, ID from T1) d (a)", "more columns");
  expectRefused("select * from (select ID from T1) d (a, b)", "fewer columns");
  expectRefused("select * from (select * from T1) d (a)", "SELECT *");
}

TEST_F(TsqlForms, ViewsAreStoredAndReadAfterReopening) {
  run("create table bill (id int identity primary key, room varchar(10), amount money)");
  run("insert into bill (room, amount) values ('R1', 100.5)");
  run("insert into bill (room, amount) values ('r1', 20)");
  run("insert into bill (room, amount) values ('R2', 7.25)");
  run("create view roomtotal (room, total) as select upper(room), sum(amount) from bill group by upper(room)");
  run("create view dbo.bigbill as select id, room from bill where amount > 50");
  const std::vector<Case> answers = {
      // The view's text columns compare as SQL Server's do, without regard to case.
      {"select room, total from roomtotal order by room", "R1|120.5;R2|7.25"},
      {"select count(*) from bigbill where room = 'r1'", "1"},
      {"select total from roomtotal where room = 'r2'", "7.25"},
      {"select t.total from roomtotal t join bigbill b on b.room = t.room", "120.5"},
  };
  expectCasesStored("CREATE VIEW (Transact-SQL)", answers);
  run("alter view bigbill as select id, room, amount from bill where amount < 50");
  expectCases("ALTER VIEW (Transact-SQL)", {{"select room, amount from bigbill order by amount", "R2|7.25;r1|20"}});
  run("drop view bigbill");
  expectRefused("select * from bigbill", "bigbill");
  run("drop view if exists bigbill");
  expectRefused("create view unnamed as select room, sum(amount) from bill group by room", "no column name");
  expectRefused("create view ordered as select room from bill order by room", "ORDER BY");
  expectRefused("alter view missing as select 1 as one", "missing");
}

TEST_F(TsqlForms, DeleteAndUpdateThroughACommonTableChangeItsTable) {
  run("create table guest (id int identity primary key, name varchar(20), room varchar(10), nights int)");
  for (const char *g : {"('Li', 'R1', 1)", "('li', 'R1', 2)", "('Wang', 'R2', 3)", "('Wang', 'R2', 4)",
                        "('Zhao', 'R3', 5)"}) {
    run((std::string("insert into guest (name, room, nights) values ") + g).c_str());
  }
  // The idiom that keeps the first row of each name.
  EXPECT_EQ(run("with d as (select *, row_number() over (partition by name order by id) as rn from guest) "
                "delete from d where rn > 1"),
            2);
  expectCases("WITH common_table_expression (Transact-SQL)", {{"select id from guest order by id", "1;3;5"}});
  EXPECT_EQ(run("with d as (select nights, row_number() over (order by id desc) as rn from guest) "
                "update d set nights = rn where rn > 1"),
            2);
  EXPECT_EQ(run("with d (n, r) as (select nights, room from guest where room <> 'R3') update d set n = n * 10"), 2);
  EXPECT_EQ(run("with big as (select top 1 * from guest order by nights desc) delete from big"), 1);
  // A statement of its own table that reads a common table.
  EXPECT_EQ(run("with r as (select 'R1' as room) update guest set nights = 0 where room in (select room from r)"), 0);
  EXPECT_EQ(run("with r as (select 'R2' as room) update guest set nights = 0 where room in (select room from r)"), 1);
  expectCases("WITH common_table_expression (Transact-SQL)", {{"select id, nights from guest order by id", "3|0;5|5"}});
  expectRefused("with d as (select nights + 1 as n from guest) update d set n = 1", "derived or constant field");
  expectRefused("with d as (select g.id from guest g join guest h on h.id = g.id) delete from d", "one table");
  expectRefused("with d as (select room, count(*) as n from guest group by room) delete from d", "GROUP BY");
  // An aggregate inside an expression makes one row of the whole table too.
  expectRefused("with d as (select count(*) + 0 as n from guest) delete from d", "aggregate");
  expectRefused("with d as (select room, sum(nights) * 1 as s from guest) update d set room = 'X'", "aggregate");
  expectCases("WITH common_table_expression (Transact-SQL)", {{"select count(*) from guest", "2"}});
}

TEST_F(TsqlForms, ComputedColumnsAreComputedWhenRead) {
  run("create table charge (qty int, price money, amount as qty * price, code as upper(kind) persisted, "
      "kind varchar(5))");
  run("insert into charge (qty, price, kind) values (3, 128.8, 'rm')");
  run("insert into charge values (2, 0.1, 'fb')");
  run("update charge set qty = 4 where kind = 'fb'");
  const std::vector<Case> answers = {
      {"select amount, code from charge order by kind", "0.4|FB;386.4|RM"},
      {"select sum(amount) from charge", "386.8"},
  };
  expectCasesStored("Specify Computed Columns in a Table", answers);
  run("alter table charge add total as amount + 1");
  expectCases("ALTER TABLE (Transact-SQL)", {{"select total from charge order by kind", "1.4;387.4"}});
  // A computed column is of its expression's type: text compares without
  // regard to case, money divides to four places.
  run("create table stay (nights int, rate money, unit as rate / nights, guest varchar(20), who as lower(guest))");
  run("insert into stay (nights, rate, guest) values (3, 10, 'Li')");
  run("alter table stay add upperWho as upper(who)");
  expectCasesStored("Specify Computed Columns in a Table", {
      {"select unit, unit / 4 from stay", "3.3333|0.8333"},
      {"select count(*) from stay where who = 'LI' and upperWho = 'li'", "1"},
  });
}

TEST_F(TsqlForms, AnAddedColumnsDefaultFillsTheRowsThereOnlyWhenAsked) {
  run("create table room (no varchar(10))");
  run("insert into room values ('101')");
  run("alter table room add floor int default 1");
  run("alter table room add clean int default 0 with values");
  run("alter table room add beds int not null default 2");
  run("insert into room (no) values ('102')");
  expectCases("ALTER TABLE (Transact-SQL): WITH VALUES", {
      {"select no, floor, clean, beds from room order by no", "101|<null>|0|2;102|1|0|2"},
  });
}

TEST_F(TsqlForms, SelectIntoNumbersRowsWithTheIdentityFunction) {
  run("create table stay (id int identity primary key, room varchar(10), nights int)");
  run("insert into stay (room, nights) values ('R2', 2)");
  run("insert into stay (room, nights) values ('R1', 1)");
  run("insert into stay (room, nights) values ('R3', 3)");
  EXPECT_EQ(run("select identity(int, 1, 1) as ID_Num, room into NewTable from stay order by room"), 3);
  EXPECT_EQ(run("select identity(int, 100, 1) as n, room into Numbered from stay order by nights desc"), 3);
  run("insert into NewTable (room) values ('R4')");
  expectCases("IDENTITY (Function) (Transact-SQL)", {
      {"select ID_Num, room from NewTable order by ID_Num", "1|R1;2|R2;3|R3;4|R4"},
      {"select n, room from Numbered order by n", "100|R3;101|R2;102|R1"},
      {"select ident_current('Numbered')", "102"},
  });
  expectRefused("select identity(int, 1, 1) as n, id into Twice from stay", "inherits the identity property");
  expectRefused("select identity(int, 1, 1) as n from stay", "INTO clause");
  expectRefused("select identity(int, 1, 5) as n, room into Stepped from stay", "increment");
}

TEST_F(TsqlForms, IdentityInsertLetsOneTableTakeGivenIdentities) {
  run("create table folio (id int identity(1, 1) primary key, room varchar(10))");
  run("create table card (id int identity, no varchar(10))");
  // Without a column list the values fill the columns beside the identity.
  run("insert into folio values ('R1')");
  expectRefused("insert into folio (id, room) values (10, 'R2')", "IDENTITY_INSERT is set to OFF");
  run("set identity_insert folio on");
  EXPECT_EQ(run("insert into folio (id, room) values (10, 'R2')"), 1);
  expectRefused("set identity_insert card on", "already ON for table 'folio'");
  run("set identity_insert dbo.folio off");
  // A given value above the last one is where the identity goes on from.
  run("insert into folio (room) values ('R3')");
  expectRefused("insert into folio (id, room) values (20, 'R4')", "IDENTITY_INSERT is set to OFF");
  expectCases("SET IDENTITY_INSERT (Transact-SQL)", {{"select id, room from folio order by id", "1|R1;10|R2;11|R3"}});
  expectRefused("set identity_insert T1 on", "does not have the identity property");
  expectRefused("set identity_insert nosuch on", "does not exist");
}

TEST_F(TsqlForms, MergeDecidesEveryClauseOnTheRowsAsTheyWere) {
  run("create table stock (id int identity primary key, item varchar(10), qty int, price money)");
  run("insert into stock (item, qty, price) values ('tea', 10, 2.5)");
  run("insert into stock (item, qty, price) values ('cola', 5, 3)");
  run("insert into stock (item, qty, price) values ('milk', 0, 1)");
  run("create table delivery (item varchar(10), qty int)");
  run("insert into delivery values ('TEA', 5)");
  run("insert into delivery values ('beer', 7)");
  run("insert into delivery values ('cola', -5)");
  // cola's stock comes to nothing and goes; the first WHEN MATCHED whose
  // condition holds is the one that acts, and beer's new row is changed by
  // no other clause.
  EXPECT_EQ(run("merge stock as t using delivery as s on t.item = s.item "
                "when matched and t.qty + s.qty = 0 then delete "
                "when matched then update set t.qty = t.qty + s.qty "
                "when not matched by target then insert (item, qty, price) values (s.item, s.qty, 0) "
                "when not matched by source and t.qty = 0 then update set qty = -1;"),
            4);
  expectCases("MERGE (Transact-SQL)", {{"select id, item, qty, price from stock order by id",
                                        "1|tea|15|2.5;3|milk|-1|1;4|beer|7|0"}});
  // The same statement again: it keeps nothing of its own between runs.
  EXPECT_EQ(run("merge into stock using (values ('tea', 1), ('soda', 2)) as s (item, qty) on stock.item = s.item "
                "when matched then update set qty = s.qty when not matched then insert (item, qty) values (s.item, s.qty);"),
            2);
  EXPECT_EQ(run("merge into stock using (values ('tea', 1), ('soda', 2)) as s (item, qty) on stock.item = s.item "
                "when matched then update set qty = s.qty when not matched then insert (item, qty) values (s.item, s.qty);"),
            2);
  expectCases("MERGE (Transact-SQL)", {{"select item, qty from stock where item in ('tea', 'soda') order by id",
                                        "tea|1;soda|2"}});
  // Two source rows on one target row, of which only one meets the clause:
  // the update takes that one, whichever the join meets first.
  for (const char *order : {"(1), (-2)", "(-2), (1)"}) {
    const std::string onTea = std::string("merge stock using (select 'tea', q from (values ") + order +
                              ") v (q)) s (item, qty) on stock.item = s.item "
                              "when matched and s.qty > 0 then update set qty = s.qty + 40;";
    EXPECT_EQ(run(onTea.c_str()), 1) << onTea;
    expectCases(order, {{"select qty from stock where item = 'tea'", "41"}});
  }
  expectRefused("merge stock using (values ('tea', 1), ('tea', 2)) as s (item, qty) on stock.item = s.item "
                "when matched then update set qty = s.qty;",
                "matched_twice");
  expectRefused("merge stock using delivery s on stock.item = s.item when matched then delete "
                "when matched then delete;",
                "cannot appear more than once");
  expectRefused("merge stock using delivery s on stock.item = s.item when matched then delete "
                "output deleted.item;",
                "OUTPUT");
  expectCases("MERGE (Transact-SQL)", {{"select count(*) from stock", "4"}});
}

TEST_F(TsqlForms, SoundexAndDifferenceCodeHowTextsSound) {
  expectCases("SOUNDEX (Transact-SQL), DIFFERENCE (Transact-SQL)", {
      {"select soundex('Smith'), soundex('Smythe')", "S530|S530"},
      {"select difference('Smithers', 'Smythers')", "4"},
      {"select difference('Anothers', 'Brothers')", "2"},
      {"select soundex('Green'), soundex('Greene'), difference('Green', 'Greene')", "G650|G650|4"},
      {"select soundex('Blotchet-Halls'), difference('Blotchet-Halls', 'Greene')", "B432|0"},
      // Before compatibility level 110, H and W part letters of one code.
      {"select soundex('Ashcraft'), soundex('Tymczak'), soundex('Pfister')", "A226|T522|P236"},
      {"select soundex(''), soundex('42'), soundex(null), difference(null, 'a')", "0000|0000|<null>|<null>"},
  });
}

}  // namespace
