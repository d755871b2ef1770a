// The schema upgrade cut off before each of its statements, as a kill or a
// full disk would cut it: the next exported call completes it and the ledger
// works on the result.

#include <gtest/gtest.h>

#include <QFile>

#include "auditcore/datamodule.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "auditlib/auditlib.h"
#include "auditlib_hotel.h"
#include "db/backends/database_file.h"
#include "db/core/error.h"
#include "interrupted_connection.h"

namespace {

// Everything the upgrade leaves that later calls rely on: the schema itself
// and the seeded payment groups.
QStringList upgradeResult(AuditLibHotel &hotel) {
  auto connection = hotel.open();
  QStringList lines;
  const db::ResultSet schema =
      connection->select(QStringLiteral("select type, name, sql from sqlite_master where name not like 'sqlite%' order by type, name"));
  for (int row = 0; row < schema.rowCount(); ++row) {
    lines << schema.field(row, 0).asString() + QLatin1Char(' ') + schema.field(row, 1).asString() + QLatin1Char(' ') +
                 schema.field(row, 2).asString();
  }
  const db::ResultSet groups = connection->select(QStringLiteral("select xmlx, name, sortid from Rep_xmlx order by id"));
  for (int row = 0; row < groups.rowCount(); ++row) {
    lines << groups.field(row, 0).asString() + groups.field(row, 1).asString() + groups.field(row, 2).asString();
  }
  lines << QString::number(connection->select(QStringLiteral("select count(*) from rzmx where samefh is null")).field(0, 0).asInteger());
  return lines;
}

// Runs the upgrade on the hotel database through a connection that dies before
// its statement number stopBefore; the number of statements it saw.
int interruptedUpgrade(AuditLibHotel &hotel, int stopBefore) {
  auditcore::DataModuleScope scope;
  auditcore::SysInfo.DbKind = 1;
  auto connection = std::make_unique<InterruptedConnection>(hotel.open(), stopBefore);
  InterruptedConnection *counted = connection.get();
  scope.module().setConnection(std::move(connection));
  try {
    auditcore::UpgradeReportSchema();
  } catch (const db::Error &) {
    EXPECT_TRUE(counted->interrupted()) << "only the interruption may stop the upgrade";
  }
  return counted->statementsSeen();
}

void restore(const QString &copy, const QString &database) {
  db::embedded::copyDatabase(copy, database);
}

TEST(SchemaUpgradeInterrupted, TheNextCallCompletesItAndTheLedgerWorks) {
  AuditLibHotel hotel;
  const QString database = hotel.folder() + QStringLiteral("/data/hotel.db");
  const QString pristine = hotel.folder() + QStringLiteral("/pristine.db");
  db::embedded::copyDatabase(database, pristine);
  const QByteArray bill = hotel.open()->select(QStringLiteral("select top 1 dh from syb where zwlx='押金' order by id"))
                              .field(0, 0).asString().toUtf8();
  ASSERT_FALSE(bill.isEmpty());

  const QString schemaSize = QStringLiteral("select count(*) from sqlite_master");
  const qint64 before = hotel.count(schemaSize);
  const int statements = interruptedUpgrade(hotel, -1);
  ASSERT_GT(statements, 40);
  const QStringList whole = upgradeResult(hotel);

  for (int stop = 0; stop < statements; ++stop) {
    restore(pristine, database);
    interruptedUpgrade(hotel, stop);
    if (stop + 1 < statements) {
      EXPECT_EQ(hotel.count(schemaSize), before)
          << "a cut-off upgrade left part of its work, stopped before statement " << stop;
    }
    ASSERT_EQ(VK_ZWSYB_YJ(1, 0, "李四", bill.constData()), 1) << "stopped before statement " << stop;
    EXPECT_EQ(upgradeResult(hotel), whole) << "stopped before statement " << stop;
    EXPECT_GT(hotel.count(QStringLiteral("select count(*) from zwsyb where dh='%1'").arg(QString::fromUtf8(bill))), 0);
  }
}

}  // namespace
