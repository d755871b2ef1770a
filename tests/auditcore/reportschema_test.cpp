/*
 * Checks what UpgradeReportSchema does to a database an AuditDatabase sets up. It creates the
 * report tables with their columns in order, adds columns and IX_NightAudit_ indexes to existing
 * tables, seeds Rep_xmlx with ten rows and seeds jbsj with one hand-in drawn from the latest
 * handover. A second run must leave those counts unchanged, and a run after a partial one must
 * finish the rest. Further tests cover tzfj widened on kind 1 only, existing rows back-filled, a
 * refused index logged rather than thrown, an index under an earlier name kept, and a run beside
 * another connection's open write transaction.
 */
#include <gtest/gtest.h>

#include "audit_database.h"
#include "auditcore/reportschema.h"
#include "db/core/error.h"

using namespace auditcore;

namespace {

// Lists a table's column names in lower case so the expected lists match whatever case each
// dialect reports. QStringList equality is ordered, so the names must come back in the table's
// column order.
QStringList columnsOf(db::Connection &connection, const QString &table) {
  QStringList names;
  // The always-false filter returns no rows, yet the result set still describes every column.
  const db::ResultSet empty = connection.select(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
  for (const db::Column &column : empty.columns()) {
    names << column.name.toLower();
  }
  return names;
}

// Splits a space-separated list into lower-case names, e.g. "id ZDRQ idate" gives id, zdrq, idate;
// a doubled space would add an empty name and fail the comparison.
QStringList lower(const char *spaced) { return QString::fromLatin1(spaced).toLower().split(QLatin1Char(' ')); }

// Each report table with all its columns in the order the upgrade leaves them. The Rep_KF_FWFX
// list is two adjacent literals, and the first ends in a space so the names stay apart.
const struct {
  const char *table;
  const char *columns;
} kTables[] = {
    {"Rep_KF_GZLOG", "id ZDRQ idate ZT IP bz"},
    {"Rep_KF_YY", "id idate dh fh name ldate lddate jffs fj fz xf hj tzfj bz zt xyhyname lx iFlag ts isGZ rzrq"},
    {"Rep_KF_FK", "id idate dh fh zfsj xmlx xmlb zffs je iFlag"},
    {"Rep_KF_YYSR", "id idate xm jrje zrje qnjrje dyje syje dnje qndyje iFlag"},
    {"Rep_KF_FWFX", "id idate xm fs rzl fz fj dyfs dyrzl dyfz dyfj syfs syrzl syfz syfj bnfs bnrzl bnfz bnfj "
                    "sndyfs sndyrzl sndyfz sndyfj iFlag"},
    {"Rep_KF_JB", "id xmmc sl je iIndex tempflag"},
    {"Rep_xmlx", "id xmlx name sortid"},
    {"jbsj", "id idate czy CWCZY sjStart sjEnd SRJE SJJE SFJE SYJE bz"},
    {"zwsyb", "id dh zwid syid fkfs fkje idate zwdate syy bz lx fx jz"},
};

// The int parameter is the database kind handed to AuditDatabase, instantiated with 0 and 1.
class UpgradeReportSchemaTest : public ::testing::TestWithParam<int> {};

TEST_P(UpgradeReportSchemaTest, CreatesSeedsAndRepeatsHarmlessly) {
  AuditDatabase hotel(GetParam());
  // A shift handover with its cash line, the latest of two.
  hotel.connection().execute(QStringLiteral("insert into jjb (idate, jbczy, sbczy) values ('2024-05-01 08:00:00', '甲', '乙')"));
  // Later than the first handover, so the seeded hand-in takes this handover's time and its two
  // operators, 丙 and 丁.
  hotel.connection().execute(QStringLiteral("insert into jjb (idate, jbczy, sbczy) values ('2024-05-02 08:00:00', '丙', '丁')"));
  // Cash line of the older handover; none of its amounts reaches the hand-in.
  hotel.connection().execute(QStringLiteral("insert into jbmx (jjid, zffs, sjje, xfbyj) values (1, '现金', 100, 5)"));
  hotel.connection().execute(QStringLiteral("insert into jbmx (jjid, zffs, sjje, xfbyj) values (2, '现金', 1234.5, 66.25)"));
  // A card line of the latest handover: the expected SJJE is 1234.5, the cash line's sjje alone,
  // not 1234.5 + 999.
  hotel.connection().execute(QStringLiteral("insert into jbmx (jjid, zffs, sjje, xfbyj) values (2, '信用卡', 999, 9)"));

  // UpgradeReportSchema takes no database argument; it is called after the AuditDatabase it must
  // change has been built.
  UpgradeReportSchema();
  for (const auto &t : kTables) {
    EXPECT_EQ(columnsOf(hotel.connection(), QString::fromLatin1(t.table)), lower(t.columns)) << t.table;
  }
  // Columns added to tables that already exist, written as table.column and split at the dot for
  // ColumnExists.
  for (const char *added : {"zwb.SYIDs", "zwb.YFJE", "syb.YJYE", "syb.YJYE0", "syb.iFZKZGZ", "rzxx.iGZ", "rzmx.JZDate",
                            "rzmx.samefh", "jjb.AutoSJJE", "jjb.SJSJJE", "jjb.BYJE"}) {
    const QStringList parts = QString::fromLatin1(added).split(QLatin1Char('.'));
    EXPECT_TRUE(hotel.dm().ColumnExists(parts[0], parts[1])) << added;
  }
  // Index names without their IX_NightAudit_ prefix; each must exist exactly once, and a failure
  // reports the name.
  for (const char *index : {"Rep_KF_FK_item", "Rep_KF_YY_period", "zwb_rzrq", "syb_zfsj", "syb_zwlx", "rzmx_JZDate",
                            "syslog_sj", "zwb_RZRQ_0", "zwb_deposit", "rzmx_ldate", "rzmx_lddate", "syb_zffs",
                            "Rep_KF_FK_zfsj", "rzxx_JZDate", "rzxx_tfsj", "syb_zwlx_dh", "rzxx_state", "zwb_first",
                            "Rep_KF_FK_day"}) {
    EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where type='index' and name='IX_NightAudit_%1'")
                              .arg(QLatin1String(index))),
              1)
        << index;
  }
  // Ordered by id, the rows come in insertion order, so positions 0, 6, 7 and 9 check particular
  // seeded rows.
  db::ResultSet groups = hotel.connection().select(QStringLiteral("select xmlx, name, sortid from Rep_xmlx order by id"));
  ASSERT_EQ(groups.rowCount(), 10);
  EXPECT_EQ(groups.field(0, 1).asString(), "押金");
  EXPECT_EQ(groups.field(6, 1).asString(), "挂账结算");
  EXPECT_EQ(groups.field(6, 2).asInteger(), 6);
  EXPECT_EQ(groups.field(7, 0).asString(), "退款");
  EXPECT_EQ(groups.field(9, 1).asString(), "撤单退款");
  EXPECT_EQ(groups.field(9, 2).asInteger(), 102);

  // The hand-in built from the latest handover: idate and sjEnd are that handover's time, sjStart
  // is null and the income SRJE is 0.
  db::ResultSet handIn = hotel.connection().select(QStringLiteral("select * from jbsj"));
  ASSERT_EQ(handIn.rowCount(), 1);
  EXPECT_EQ(handIn.field(0, QStringLiteral("idate")).asString(), "2024-05-02 08:00:00");
  EXPECT_EQ(handIn.field(0, QStringLiteral("sjEnd")).asString(), "2024-05-02 08:00:00");
  EXPECT_TRUE(handIn.field(0, QStringLiteral("sjStart")).isNull());
  EXPECT_EQ(handIn.field(0, QStringLiteral("czy")).asString(), "丙");
  EXPECT_EQ(handIn.field(0, QStringLiteral("CWCZY")).asString(), "丁");
  EXPECT_EQ(handIn.field(0, QStringLiteral("SJJE")).asMoney().toString(), "1234.5");
  EXPECT_EQ(handIn.field(0, QStringLiteral("SFJE")).asMoney().toString(), "66.25");
  EXPECT_EQ(handIn.field(0, QStringLiteral("SRJE")).asMoney().toString(), "0");
  EXPECT_EQ(handIn.field(0, QStringLiteral("bz")).asString(), "升级自动生成");

  // A second run on the finished schema must not add seeded rows again.
  UpgradeReportSchema();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_xmlx")), 10);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jbsj")), 1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, UpgradeReportSchemaTest, ::testing::Values(0, 1));

// After the upgrade a 600-character tzfj fits on kind 1, while the same insert on kind 0 throws
// db::Error.
TEST(UpgradeReportSchema, WidensTzfjOnSqlServer) {
  AuditDatabase hotel(1);
  UpgradeReportSchema();
  const QString wide(600, QLatin1Char('8'));
  EXPECT_NO_THROW(hotel.connection().execute(QStringLiteral("insert into Rep_KF_YY (tzfj) values ('%1')").arg(wide)));
  // A second database, of kind 0, is built after the first and upgraded by the same call.
  AuditDatabase access(0);
  UpgradeReportSchema();
  EXPECT_THROW(access.connection().execute(QStringLiteral("insert into Rep_KF_YY (tzfj) values ('%1')").arg(wide)), db::Error);
}

// The existing Rep_KF_YY lacks isGZ and rzrq; adding them must keep both rows and set isGZ to 1 on
// each. A Rep_xmlx that already exists empty is not seeded, and with no row in jjb no hand-in is
// made.
TEST(UpgradeReportSchema, OlderTablesGetTheirColumnsAndKeepTheirRows) {
  AuditDatabase hotel(1);
  hotel.connection().execute(QStringLiteral(
      "create table Rep_KF_YY(id int IDENTITY (1, 1) PRIMARY KEY, idate datetime, dh varchar(30), fh varchar(30), "
      "name varchar(250), ldate datetime, lddate datetime, jffs varchar(30), fj money, fz money, xf money, hj money, "
      "tzfj varchar(250), bz varchar(250), zt varchar(30), xyhyname varchar(150), lx varchar(30), iFlag int, ts varchar(30))"));
  hotel.connection().execute(QStringLiteral("insert into Rep_KF_YY (dh, fj) values ('R1', 100)"));
  hotel.connection().execute(QStringLiteral("insert into Rep_KF_YY (dh, fj) values ('R2', 120)"));
  hotel.connection().execute(QStringLiteral("create table Rep_xmlx(id int IDENTITY (1, 1) PRIMARY KEY, xmlx varchar(50), name varchar(50), sortid integer)"));
  // Stay R1 has state 2 and a leave time. Exactly one of its two rzmx lines must get that time as
  // jzdate, and both get samefh 0.
  hotel.connection().execute(QStringLiteral("insert into rzxx (dh, zt, tfsj) values ('R1', 2, '2024-05-02 11:00:00')"));
  hotel.connection().execute(QStringLiteral("insert into rzmx (dh, fh, zt) values ('R1', '8101', 2)"));
  hotel.connection().execute(QStringLiteral("insert into rzmx (dh, fh, zt) values ('R1', '8102', 1)"));

  UpgradeReportSchema();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY where isGZ=1")), 2);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_xmlx")), 0) << "an existing empty table is not seeded";
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from rzmx where jzdate='2024-05-02 11:00:00'")), 1);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from rzmx where samefh=0")), 2);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jbsj")), 0) << "no handover, no hand-in";
}

}  // namespace

namespace {

// What a cut-off upgrade of an earlier version could leave behind: each piece
// is completed on the next run.
TEST(UpgradeReportSchema, CompletesWhatAnEarlierRunLeftHalfDone) {
  // The first run completes everything. The test then drops one index and recreates syb and jjb
  // with only some of the added columns, as an interrupted run would leave them.
  AuditDatabase hotel(1);
  UpgradeReportSchema();
  hotel.connection().execute(QStringLiteral("drop index IX_NightAudit_Rep_KF_FK_day"));
  hotel.connection().execute(QStringLiteral("drop table syb"));
  hotel.connection().execute(QStringLiteral("create table syb (id int, dh varchar(16), je money, YJYE money, iFZKZGZ int)"));
  hotel.connection().execute(QStringLiteral("drop table jjb"));
  hotel.connection().execute(QStringLiteral("create table jjb (id int, idate datetime, SJSJJE money)"));

  UpgradeReportSchema();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where name='IX_NightAudit_Rep_KF_FK_day'")), 1);
  // The upgrade also keeps IX_NightAudit_Rep_KF_YY_day, which the first test's list does not name.
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where name='IX_NightAudit_Rep_KF_YY_day'")), 1);
  for (const char *added : {"syb.YJYE0", "jjb.AutoSJJE", "jjb.BYJE"}) {
    const QStringList parts = QString::fromLatin1(added).split(QLatin1Char('.'));
    EXPECT_TRUE(hotel.dm().ColumnExists(parts[0], parts[1])) << added;
  }
}

}  // namespace

namespace {

// Messages caught while keepMessage is the installed Qt message handler; cleared before use.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; }

// An index is only a speed-up: one the database will not create (here the
// name is taken by a table of the front desk) is logged, and everything else
// of the upgrade is done.
TEST(UpgradeReportSchema, AnIndexTheDatabaseRefusesIsLoggedAndTheRestCompletes) {
  AuditDatabase hotel(1);
  // A table already holds this index's name, so creating the index fails.
  hotel.connection().execute(QStringLiteral("create table IX_NightAudit_zwb_rzrq (a int)"));
  logged.clear();
  // The previous handler is restored right after the call so later tests log as before.
  const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
  EXPECT_NO_THROW(UpgradeReportSchema());
  qInstallMessageHandler(previous);
  EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("IX_NightAudit_zwb_rzrq on zwb not created")))
      << logged.join(QLatin1Char('\n')).toStdString();
  // Work after the refused index still runs: a later index and an added column both exist.
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where name='IX_NightAudit_rzxx_state'")), 1);
  EXPECT_TRUE(hotel.dm().ColumnExists(QStringLiteral("jjb"), QStringLiteral("BYJE")));
}

// A hotel upgraded by the earlier version keeps the indexes it made under
// their plain names; none is made twice.
TEST(UpgradeReportSchema, IndexesOfTheEarlierNamesServe) {
  AuditDatabase hotel(1);
  hotel.connection().execute(QStringLiteral("create index IX_zwb_rzrq on zwb (rzrq)"));
  UpgradeReportSchema();
  // The LIKE pattern matches both IX_zwb_rzrq and IX_NightAudit_zwb_rzrq, so a count of 1 shows no
  // second index was made beside the existing one.
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where name like 'IX_%zwb_rzrq'")), 1);
}

// The front desk writing in its own transaction while a call upgrades: a
// schema that is complete is confirmed without waiting for that writer; one
// that lacks something waits for the write lock as long as the connection
// allows, and then says which step could not get it and for how long.
class UpgradeBesideAWriter : public ::testing::Test {
 protected:
  // The hotel is upgraded first on its usual connection. dm() then gets a fresh connection whose
  // commands time out after one second, so a blocked step fails quickly and reports a known wait.
  UpgradeBesideAWriter() {
    UpgradeReportSchema();
    db::ConnectionSettings briefWait = hotel.files().settings();
    briefWait.commandTimeoutSeconds = 1;
    auto connection = db::Connection::create(briefWait);
    connection->open();
    hotel.dm().setConnection(std::move(connection));
  }
  // Ends any front-desk transaction before the members are destroyed; frontDesk, declared after
  // hotel, is destroyed before it.
  ~UpgradeBesideAWriter() override { frontDesk->rollback(); }

  // Opens a transaction on the second connection and writes to syb, keeping that write open until
  // rollback.
  void frontDeskWrites() {
    frontDesk->beginTransaction();
    frontDesk->execute(QStringLiteral("insert into syb (dh, zwlx, zffs, je) values ('F001', '押金', '现金', 100)"));
  }

  // Declared before frontDesk, which is built from hotel.files(); members are initialized in
  // declaration order.
  AuditDatabase hotel{1};
  std::unique_ptr<db::Connection> frontDesk = hotel.files().connect(db::Dialect::TSql);
};

TEST_F(UpgradeBesideAWriter, ACompleteSchemaIsConfirmedWithoutWaiting) {
  frontDeskWrites();
  // A wait for the lock would end in a refusal after the connection's second.
  EXPECT_NO_THROW(UpgradeReportSchema());
}

// Dropping one index leaves the upgrade work that needs the lock. The error must carry the
// upgrade's prefix and the one-second wait set in the fixture, and once the writer rolls back, a
// new run creates the index.
TEST_F(UpgradeBesideAWriter, MissingWorkThatCannotGetTheLockNamesTheStepAndTheWait) {
  hotel.files().connection().execute(QStringLiteral("drop index IX_NightAudit_syb_zffs"));
  frontDeskWrites();
  try {
    UpgradeReportSchema();
    FAIL() << "the upgrade ran beside an open write transaction";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("report schema upgrade: "))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("busy wait of 1 s"))) << e.message().toStdString();
  }
  frontDesk->rollback();
  UpgradeReportSchema();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from sqlite_master where name='IX_NightAudit_syb_zffs'")), 1);
}

}  // namespace
