// EXISTS tied to the outer row by an equality of computed values (bill plus
// room against the first bill plus room) is run from keys the engine builds
// once, not by reading the subquery's table again for every outer row; the
// rows are those SQL Server gives, NULLs, case and trailing blanks included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QStringList>

#include "temp_database.h"
#include "translated_plan.h"

namespace {

class ExistsOnExpressions : public ::testing::Test {
 protected:
  void SetUp() override {
    run("create table stay (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10), fh varchar(10), zt int)");
    run("create table rent (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10), fh varchar(10), dh_0 varchar(10), "
        "fh_0 varchar(10))");
    // Keys of the stays: R1101, R1102, NULL, "r4104 " (lower case, a trailing blank).
    run("insert into stay (dh, fh, zt) values ('R1', '101', 1), ('R1', '102', 2), ('R2', null, 1), ('r4', '104 ', 4)");
    // First keys of the rent lines: R1101 (stay 1), R1102 split otherwise
    // (stay 2), R4104 (stay 4 as SQL Server compares), NULL, R5106 (none),
    // R1101_C1 (stay 1 by its id).
    run("insert into rent (dh, fh, dh_0, fh_0) values ('R1', '101', 'R1', '101'), ('R1', '102', 'R11', '02'), "
        "('R4', '104', 'R4', '104'), ('R2', '105', 'R2', null), ('R5', '106', 'R5', '106'), ('R1', '101', 'R1', '101_C1')");
  }

  int run(const char *sql) { return db.connection().execute(QString::fromUtf8(sql)); }

  QString rows(const char *sql) {
    const db::ResultSet result = db.connection().select(QString::fromUtf8(sql));
    QStringList out;
    for (int r = 0; r < result.rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < result.columnCount(); ++c) row << result.field(r, c).asString();
      out << row.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
  }

  std::string planOf(const char *sql) { return translatedPlan(db.file(), sql); }

  struct Case {
    std::string sql;
    const char *expected;
    bool keysBuiltOnce;
  };

  void expectRows(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.sql);
      EXPECT_EQ(rows(c.sql.c_str()), QString::fromLatin1(c.expected));
      EXPECT_EQ(planOf(c.sql.c_str()).find("CORRELATED") == std::string::npos, c.keysBuiltOnce) << planOf(c.sql.c_str());
    }
  }

  TempDatabase db;
};

constexpr const char *kPlain = "exists(select null from stay where dh+fh=dh_0+fh_0)";

TEST_F(ExistsOnExpressions, RowsAreThoseOfTheCorrelatedReading) {
  expectRows({
      {std::string("select id from rent where ") + kPlain + " order by id", "1;2;3", true},
      {std::string("select id from rent where not ") + kPlain + " order by id", "4;5;6", true},
      // The inner id is the stay's: names resolve in the subquery first.
      {std::string("select id from rent where not ") + kPlain +
           " and not exists(select null from stay where dh+fh+'_C'+ltrim(str(id))=dh_0+fh_0) order by id",
       "4;5", true},
      {"select id from rent where exists(select 1 from stay where zt in (1,2) and dh+fh=dh_0+fh_0) order by id", "1;2", true},
      {"select r.id from rent r where not exists(select 1 from stay s where r.dh_0+r.fh_0=s.dh+s.fh) order by r.id", "4;5;6",
       true},
      // As a value: false, not unknown, for a NULL key and for no match.
      {std::string("select id, case when ") + kPlain + " then 1 else 0 end from rent order by id", "1|1;2|1;3|1;4|0;5|0;6|0",
       true},
      // Two correlated terms: left to SQLite as written.
      {"select id from rent where exists(select 1 from stay where stay.dh=rent.dh and stay.dh+stay.fh=rent.dh_0+rent.fh_0) "
       "order by id",
       "1;2;3", false},
  });
}

// A common table named as a stored table hides it inside the query: the
// subquery's names are the common table's columns, not the stored table's.
TEST_F(ExistsOnExpressions, CommonTableHidesTheStoredTableOfItsName) {
  expectRows({
      // k2 is the common table's; bill and room are the rent line's.
      {"with stay as (select 'R1101' as k2) select id from rent where exists(select 1 from stay where k2 = dh+fh) "
       "order by id",
       "1;6", false},
      // Every name of the equality is the common table's: the subquery reads
      // nothing of the rent line and finds its one row for every line.
      {"with stay as (select 'R1' as dh, '101' as fh, 'R1' as dh_0, '101' as fh_0) select id from rent "
       "where exists(select 1 from stay where dh+fh = dh_0+fh_0) order by id",
       "1;2;3;4;5;6", true},
      // A common table's columns are known by name: its keys are built once too.
      {"with kept as (select dh, fh from stay where zt = 1) select id from rent "
       "where exists(select null from kept where dh+fh=dh_0+fh_0) order by id",
       "1", true},
  });
}

// The repair of the business summary: rent lines whose first stay is gone
// take their own bill and room.
TEST_F(ExistsOnExpressions, UpdateTouchesTheRowsWithoutAStay) {
  const char *repair =
      "update rent set dh_0=dh,fh_0=fh where id in( select id from rent where not exists(select null from stay where "
      "dh+fh=dh_0+fh_0) and not exists(select null from stay where dh+fh+'_C'+ltrim(str(id))=dh_0+fh_0))";
  EXPECT_EQ(planOf(repair).find("CORRELATED"), std::string::npos) << planOf(repair);
  EXPECT_EQ(run(repair), 2);
  EXPECT_EQ(rows("select id, dh_0, fh_0 from rent order by id"),
            "1|R1|101;2|R11|02;3|R4|104;4|R2|105;5|R5|106;6|R1|101_C1");
}

}  // namespace
