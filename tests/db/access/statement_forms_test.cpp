// Statements that differ only in their literals share a translation and a
// prepared statement: each must still give the answer its own text asks for.

#include <gtest/gtest.h>

#include "db/core/error.h"
#include "temp_database.h"

using db::Dialect;

namespace {

// Each test gets a fresh TempDatabase with the same three rows in zwb, so expected sums and counts
// can be worked out from SetUp alone.
class StatementForms : public ::testing::Test {
 protected:
  void SetUp() override {
    // IDENTITY(1,1) numbers the rows 1, 2 and 3 in insert order, which the id<>1 and id<>2 cases
    // and the id=1 lookups depend on.
    run(QStringLiteral("create table zwb (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10) NOT NULL, xmlx varchar(20), "
                       "je money, rzrq datetime)"));
    // The rows are R1 200 on 05-01 at 10:00, R1 35.5 on 05-02 at 12:00, and R2 180 on 05-02 at
    // 11:00. Every expected answer below is traced from these three rows.
    run(QStringLiteral("insert into zwb (dh, xmlx, je, rzrq) values ('R1', '房租', 200, '2024-05-01 10:00:00')"));
    run(QStringLiteral("insert into zwb (dh, xmlx, je, rzrq) values ('R1', '餐费', 35.5, '2024-05-02 12:00:00')"));
    run(QStringLiteral("insert into zwb (dh, xmlx, je, rzrq) values ('R2', '房租', 180, '2024-05-02 11:00:00')"));
  }
  // Returns what execute reports; the failure test expects 1 from a single-row insert.
  int run(const QString &sql) { return db.connection().execute(sql); }
  db::ResultSet rows(const QString &sql) { return db.connection().select(sql); }
  TempDatabase db;
};

TEST_F(StatementForms, EachStatementOfAFormGetsItsOwnLiterals) {
  // Text comparisons here are expected to ignore case and trailing blanks, so dh='r2' finds R2 and
  // dh='r1 ' counts both R1 rows.
  const struct {
    const char *sql;
    const char *expected;
  } cases[] = {
      {"select sum(je) from zwb where dh='R1' and rzrq>='2024-05-01' and rzrq<'2024-05-02'", "200"},
      {"select sum(je) from zwb where dh='R1' and rzrq>='2024-05-02' and rzrq<'2024-05-03'", "35.5"},
      {"select sum(je) from zwb where dh='r2' and rzrq>='2024-05-01' and rzrq<'2024-06-01'", "180"},
      {"select sum(je) from zwb where dh='R3' and rzrq>='2024-05-01' and rzrq<'2024-06-01'", "0"},
      {"select count(*) from zwb where je>100 and id<>2", "2"},
      {"select count(*) from zwb where je>35.4 and id<>1", "2"},
      {"select count(*) from zwb where je>35.5 and id<>1", "1"},
      // The same shape with a national text and with a decimal where an integer stood.
      {"select count(*) from zwb where xmlx=N'房租' and je>180.0", "1"},
      {"select count(*) from zwb where xmlx=N'餐费' and je>0.5", "1"},
      // Quotes, blanks, negatives and numbers written as text against a money column.
      {"select count(*) from zwb where dh='r1 '", "2"},
      {"select count(*) from zwb where dh='R''1'", "0"},
      {"select count(*) from zwb where je>-1", "3"},
      {"select count(*) from zwb where je>'35.5'", "2"},
      {"select count(*) from zwb where je>'100'", "2"},
      // Dates in other layouts, to the 1/300 s, and a bound that rounds to the next day.
      {"select count(*) from zwb where rzrq>='2024/05/02' and rzrq<'20240503'", "2"},
      {"select count(*) from zwb where rzrq>='2024-05-02 11:00:00' and rzrq<'2024-05-02 11:00:00.003'", "1"},
      {"select count(*) from zwb where rzrq between '2024-05-01' and '2024-05-01 23:59:59.999'", "1"},
      {"select count(*) from zwb where rzrq between '2024-05-01' and '2024-05-02 11:00:00'", "2"},
      // Patterns whose meaning lies in the text bound.
      {"select count(*) from zwb where dh like 'r%'", "3"},
      {"select count(*) from zwb where dh like '[^r]%'", "0"},
      {"select count(*) from zwb where dh like '%[2]'", "1"},
      // Literals inside CASE, convert, dateadd and datediff.
      {"select sum(case when je>100 then je else 0 end) from zwb", "380"},
      {"select sum(case when je>35.5 then je else 0.5 end) from zwb", "380.5"},
      {"select count(*) from zwb where convert(varchar(10), rzrq, 120)='2024-05-02'", "2"},
      {"select count(*) from zwb where convert(varchar(10), rzrq, 112)='20240501'", "1"},
      {"select count(*) from zwb where dateadd(day, 1, rzrq)<'2024-05-03'", "1"},
      {"select count(*) from zwb where dateadd(day, -1, rzrq)<'2024-05-01'", "1"},
      {"select count(*) from zwb where datediff(day, rzrq, '2024-05-03')=1", "2"},
      {"select count(*) from zwb where datediff(day, rzrq, '2024-05-03')=2", "1"},
      {"select sum(je*2) from zwb", "831"},
      {"select sum(je*3) from zwb", "1246.5"},
  };
  // Each statement runs twice. In the second round, a statement whose form was already met by an
  // earlier case must still give its own answer.
  for (int round = 0; round < 2; ++round) {
    for (const auto &c : cases) {
      // Sums and counts are both read as money and compared as text. For example, sum(je*2) is
      // (200+35.5+180)*2 = 831.
      EXPECT_EQ(rows(QString::fromUtf8(c.sql)).field(0, 0).asMoney().toString(), QString::fromLatin1(c.expected))
          << c.sql << " (round " << round << ")";
    }
  }
}

TEST_F(StatementForms, DecimalsAreReadToTheLastBit) {
  run(QStringLiteral("create table f (x float)"));
  // Each value is inserted and then compared exactly with std::stod of the same text. The stored
  // double must round the same way as the C library's parse, not merely come close.
  for (const char *text : {"0.1", "0.30000000000000004", "1586.1234", "99999999.99", "2.675"}) {
    const QString literal = QString::fromLatin1(text);
    run(QStringLiteral("insert into f (x) values (%1)").arg(literal));
    EXPECT_EQ(rows(QStringLiteral("select x from f")).field(0, 0).value().toDouble(), std::stod(text)) << text;
    // The literal in the WHERE must parse to the same bits as the inserted one, or x=literal finds
    // no row.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from f where x=%1").arg(literal)).field(0, 0).asInteger(), 1) << text;
    // Emptying f keeps the next select x down to one row, so field(0, 0) is the value just
    // inserted.
    run(QStringLiteral("delete from f"));
  }
}

// Where a literal decides the translation, or names a result column or a
// column position, statements with other values must not take its place.
TEST_F(StatementForms, LiteralsThatShapeTheStatementStayInIt) {
  const db::ResultSet a = rows(QStringLiteral("select 'x', dh from zwb where id=1"));
  const db::ResultSet b = rows(QStringLiteral("select 'y', dh from zwb where id=1"));
  EXPECT_EQ(a.field(0, 0).asString(), "x");
  EXPECT_EQ(b.field(0, 0).asString(), "y");
  // Both literal columns must get the same name, so a name made from one literal must not carry
  // over to the other statement.
  EXPECT_EQ(b.columns().front().name, a.columns().front().name);

  // Sorting by column 2 (je) puts 35.5 first. Sorting by column 1 (dh) gives R1, R1, R2, so row 2
  // is R2.
  EXPECT_EQ(rows(QStringLiteral("select dh, je from zwb order by 2")).field(0, 1).asMoney().toString(), "35.5");
  EXPECT_EQ(rows(QStringLiteral("select dh, je from zwb order by 1")).field(2, 0).asString(), "R2");

  // The TOP count is a literal that sets the number of rows, 1 and then 2, so the two statements
  // must not share it.
  EXPECT_EQ(rows(QStringLiteral("select top 1 id from zwb order by id")).rowCount(), 1);
  EXPECT_EQ(rows(QStringLiteral("select top 2 id from zwb order by id")).rowCount(), 2);

  // On a Jet connection, the interval text of DateAdd picks the unit. Row 1 at 2024-05-01 10:00
  // plus one 'd' gives 05-02, and plus one 'm' gives 06-01.
  auto jet = db.connect(Dialect::Jet);
  EXPECT_EQ(jet->select(QStringLiteral("select DateAdd('d', 1, rzrq) from zwb where id=1")).field(0, 0).asString(),
            "2024-05-02 10:00:00");
  EXPECT_EQ(jet->select(QStringLiteral("select DateAdd('m', 1, rzrq) from zwb where id=1")).field(0, 0).asString(),
            "2024-06-01 10:00:00");
  // The #mm/dd/yyyy# date bound changes the answer. Only row 1 lies before 05/02, and all three
  // lie before 05/03.
  EXPECT_EQ(jet->select(QStringLiteral("select count(*) from zwb where rzrq<#05/02/2024#")).field(0, 0).asInteger(), 1);
  EXPECT_EQ(jet->select(QStringLiteral("select count(*) from zwb where rzrq<#05/03/2024#")).field(0, 0).asInteger(), 3);
}

// The translation follows the columns' types, so a table made anew with other
// types is read by its new ones.
TEST_F(StatementForms, ASchemaChangeRetranslates) {
  run(QStringLiteral("create table t (a int)"));
  run(QStringLiteral("insert into t (a) values (1)"));
  // With a as int, a + '1' adds as numbers: 1 + 1 gives 2.
  EXPECT_EQ(rows(QStringLiteral("select a + '1' from t")).field(0, 0).asString(), "2");
  // The table is dropped and remade through separate T-SQL connections. The test's own connection
  // must then read the new types when it sees the same statement text.
  db.connect(Dialect::TSql)->execute(QStringLiteral("drop table t"));
  db.connect(Dialect::TSql)->execute(QStringLiteral("create table t (a varchar(5), b int)"));
  run(QStringLiteral("insert into t (a, b) values ('1', 7)"));
  // Now a is varchar, so + concatenates '1' and '1' into 11, and select * sees both columns.
  EXPECT_EQ(rows(QStringLiteral("select a + '1' from t")).field(0, 0).asString(), "11");
  EXPECT_EQ(rows(QStringLiteral("select * from t")).columns().size(), 2u);
}

TEST_F(StatementForms, AFailedStatementLeavesItsFormUsable) {
  // The first insert breaks dh's NOT NULL. The second gives 11 characters to varchar(10). Both
  // must throw db::Error.
  EXPECT_THROW(run(QStringLiteral("insert into zwb (dh, je) values (NULL, 5)")), db::Error);
  EXPECT_THROW(run(QStringLiteral("insert into zwb (dh, je) values ('R1234567890', 5)")), db::Error);
  // The same statement shape with valid values must then insert exactly one row, and that row must
  // be readable.
  EXPECT_EQ(run(QStringLiteral("insert into zwb (dh, je) values ('R9', 5)")), 1);
  EXPECT_EQ(rows(QStringLiteral("select count(*) from zwb where dh='R9'")).field(0, 0).asInteger(), 1);
}

}  // namespace
