// "o NOT IN (select i ...)" as a condition of a WHERE clause is run as an
// anti-join (a lookup per outer row, no temporary table of the subquery's rows
// per run), and its rows stay those of NOT IN on SQL Server: NULL on either
// side, case and trailing blanks included. Each case is checked against the
// same NOT IN read as a value, which the engine leaves as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QStringList>

#include "temp_database.h"
#include "translated_plan.h"

namespace {

class NotInSubquery : public ::testing::Test {
 protected:
  void SetUp() override {
    run("create table stay (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10) NOT NULL, fh varchar(10) NOT NULL)");
    run("create table loose (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10), fh varchar(10))");
    run("create table charge (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(10), zfh varchar(10))");
    // Bill R2's stay is written "r2" / "103 ": the same key to SQL Server.
    run("insert into stay (dh, fh) values ('R1', '101'), ('R1', '102'), ('r2', '103 ')");
    run("insert into loose (dh, fh) values ('R1', '101'), ('R1', null), ('R3', '105')");
    run("insert into charge (dh, zfh) values ('R1', '101'), ('R1', '103'), ('R1', null), ('R2', '103'), "
        "('R9', '101'), ('R9', null), ('R3', '106'), ('R3', null)");
  }

  int run(const char *sql) { return db.connection().execute(QString::fromUtf8(sql)); }

  QString rows(const std::string &sql) {
    const db::ResultSet result = db.connection().select(QString::fromStdString(sql));
    QStringList out;
    for (int r = 0; r < result.rowCount(); ++r) out << result.field(r, 0).asString();
    return out.join(QLatin1Char(';'));
  }

  std::string planOf(const std::string &sql) { return translatedPlan(db.file(), sql); }

  TempDatabase db;
};

TEST_F(NotInSubquery, KeepsTheRowsOfNotInWithNulls) {
  const struct {
    const char *notIn;
    const char *expected;
  } cases[] = {
      // A NULL charge room is in no set that has rows.
      {"zfh not in (select fh from stay where dh='R1')", "2;4;7"},
      // The set follows the charge's bill: R2's stay matches "103" as SQL
      // Server compares; where the bill has no stay, every room, NULL too, is
      // not in the empty set.
      {"zfh not in (select fh from stay where dh=charge.dh)", "2;5;6;7;8"},
      // A NULL among the rooms leaves no room certainly outside the set.
      {"zfh not in (select fh from loose where dh='R1')", ""},
      {"zfh not in (select fh from loose where dh='R3')", "1;2;4;5;7"},
      {"zfh not in (select fh from loose where dh=charge.dh)", "4;5;6;7"},
      {"charge.zfh not in (select l.fh from loose l where l.dh=charge.dh and l.id > 1)", "4;5;6;7"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.notIn);
    const std::string sql = std::string("select id from charge where dh <> 'X' and ") + c.notIn + " order by id";
    EXPECT_EQ(rows(sql), QString::fromLatin1(c.expected));
    EXPECT_EQ(rows(std::string("select id from charge where (case when ") + c.notIn + " then 1 end) = 1 order by id"),
              QString::fromLatin1(c.expected));
    EXPECT_EQ(planOf(sql).find("LIST SUBQUERY"), std::string::npos) << planOf(sql);
  }
}

// NOT IN as a value, under NOT, over a subquery without a key, or over a
// subquery that also has the outer column's name, is left to SQLite as written.
TEST_F(NotInSubquery, LeavesOtherPlacesAndShapesAsWritten) {
  const struct {
    const char *sql;
    const char *expected;
  } cases[] = {
      {"select id from charge where not (zfh not in (select fh from stay where dh='R1')) order by id", "1;5"},
      {"select id from charge where zfh not in (select fh from stay) order by id", "7"},
      {"select id from charge where zfh not in (select zfh from charge c where c.dh='R9') order by id", ""},
      {"select case when zfh not in (select fh from stay where dh='R1') then 1 else 0 end from charge order by id",
       "0;1;0;1;0;0;1;0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(rows(c.sql), QString::fromLatin1(c.expected));
    EXPECT_NE(planOf(c.sql).find("LIST SUBQUERY"), std::string::npos) << planOf(c.sql);
  }
}

}  // namespace
