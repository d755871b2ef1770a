// The front desk keeps working while the library runs: its writers beside a
// night audit, and a read-only call beside a write transaction it holds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

#include "auditlib/auditlib.h"
#include "auditlib_hotel.h"
#include "db/embedded/runtime.h"

namespace {

// The audited day's report rows, every column but the key, in a fixed order.
QStringList dayReports(AuditLibHotel &hotel, const QString &database) {
  QStringList lines;
  auto connection = hotel.open(database);
  for (const char *table : {"Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX"}) {
    const db::ResultSet rows =
        connection->select(QStringLiteral("select * from %1 where idate='2024-05-02' order by id").arg(QLatin1String(table)));
    for (int row = 0; row < rows.rowCount(); ++row) {
      QStringList fields;
      for (int column = 1; column < rows.columnCount(); ++column) fields << rows.field(row, column).asString();
      lines << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
    }
  }
  return lines;
}

// SQLite's own check of the file: every page, index entry and row sound. The
// indexes are ordered by the engine's collations, which the check needs.
QString integrityOf(const QString &file) {
  sqlite3 *handle = nullptr;
  sqlite3_stmt *check = nullptr;
  QString verdict = QStringLiteral("cannot open");
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      db::embedded::registerRuntime(handle) == SQLITE_OK &&
      sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
  } else if (handle) {
    verdict = QString::fromUtf8(sqlite3_errmsg(handle));
  }
  sqlite3_finalize(check);
  sqlite3_close(handle);
  return verdict;
}

// One cashier of the front desk: a charge and its payment on a bill of its
// own, each pair in one short transaction, posted on the current day (after
// the audited one), until told to stop. The number of pairs it committed.
int frontDeskCashier(AuditLibHotel &hotel, int cashier, const std::atomic<bool> &stop) {
  auto connection = hotel.open();
  const QString bill = QStringLiteral("F%1").arg(cashier, 3, 10, QLatin1Char('0'));
  int committed = 0;
  while (!stop.load() || committed == 0) {
    db::Transaction transaction(*connection);
    connection->execute(QStringLiteral("insert into zwb (dh, fh, xmlx, xmmc, je, dj, sl, rzrq, RZRQ_0) "
                                       "values ('%1', '9%2', '消费', '饮料', 12.5, 12.5, 1, "
                                       "'2024-05-05 09:00:00', '2024-05-05 09:00:00')")
                            .arg(bill)
                            .arg(cashier));
    connection->execute(QStringLiteral("insert into syb (dh, fh, zwlx, zffs, je, zfsj) "
                                       "values ('%1', '9%2', '收款', '现金', 12.5, '2024-05-05 09:00:00')")
                            .arg(bill)
                            .arg(cashier));
    transaction.commit();
    ++committed;
  }
  return committed;
}

TEST(FrontDeskBesideTheAudit, FourCashiersLoseNothingAndTheDayIsWhole) {
  AuditLibHotel hotel;
  hotel.makeDatabase(QStringLiteral("quiet"), 20);  // the same hotel, audited alone
  hotel.setting(QStringLiteral("StrDbName"), QStringLiteral("quiet"));
  ASSERT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0) << AuditLibLastError();
  hotel.setting(QStringLiteral("StrDbName"), QStringLiteral("hotel"));

  constexpr int kCashiers = 4;
  std::atomic<bool> stop{false};
  std::vector<int> committed(kCashiers);
  std::vector<std::thread> cashiers;
  for (int cashier = 0; cashier < kCashiers; ++cashier) {
    cashiers.emplace_back([&, cashier] { committed[cashier] = frontDeskCashier(hotel, cashier, stop); });
  }
  const int32_t audited = DayRoomCheck(1, "2024-05-02", "张三");
  stop = true;
  for (std::thread &cashier : cashiers) cashier.join();
  ASSERT_EQ(audited, 0) << AuditLibLastError();

  for (int cashier = 0; cashier < kCashiers; ++cashier) {
    const QString bill = QStringLiteral("'F%1'").arg(cashier, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwb where dh=") + bill), committed[cashier]);
    EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syb where dh=") + bill), committed[cashier]);
  }
  EXPECT_EQ(dayReports(hotel, QStringLiteral("hotel")), dayReports(hotel, QStringLiteral("quiet")));
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-03");
  EXPECT_EQ(integrityOf(hotel.folder() + QStringLiteral("/data/hotel.db")), "ok");
}

TEST(FrontDeskBesideTheAudit, AReadOnlyCallPassesAnOpenWriteTransaction) {
  AuditLibHotel hotel;
  ASSERT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0) << AuditLibLastError();
  const int32_t unheld = RoomDataChanged(1, "2024-05-02");
  ASSERT_GE(unheld, 0) << AuditLibLastError();

  auto frontDesk = hotel.open();
  frontDesk->beginTransaction();
  frontDesk->execute(QStringLiteral("insert into syb (dh, zwlx, zffs, je) values ('F001', '押金', '现金', 100)"));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), unheld) << AuditLibLastError();
  // The connection's busy wait is 30 s: a call that waited for the writer
  // would take all of it.
  EXPECT_LT(timer.elapsed(), 15000);
  frontDesk->rollback();
}

}  // namespace
