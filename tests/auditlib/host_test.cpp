// The library as the front-desk client meets it: loaded with dlopen by a host
// program, called by name.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "auditlib_hotel.h"

namespace {

struct HostRun {
  int exitCode;
  QString out;
  QString err;
};

void startHost(QProcess &host, const AuditLibHotel &hotel, const QStringList &arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOTEL_PROGRAM_FOLDER"), hotel.folder());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  host.setProcessEnvironment(environment);
  host.start(QStringLiteral(AUDITHOST_PROGRAM), arguments);
}

HostRun runHost(const AuditLibHotel &hotel, const QStringList &arguments) {
  QProcess host;
  startHost(host, hotel, arguments);
  host.waitForFinished(60000);
  return {host.exitCode(), QString::fromUtf8(host.readAllStandardOutput()).trimmed(),
          QString::fromUtf8(host.readAllStandardError())};
}

TEST(AuditHost, CallsTheExportsOfTheLoadedLibrary) {
  AuditLibHotel hotel;
  // A failure code ends the host with status 4, for a script to see.
  struct Case {
    QStringList arguments;
    QString result;
    int exitCode;
  } const cases[] = {
      {{"DayRoomCheck", "1", "2024-05-01", "张三"}, "0", 0},
      {{"DayRoomCheck", "1", "2024-5-1", "张三"}, "-99", 4},
      {{"RoomDataChanged", "1", "2024-05-01"}, "0", 0},
      {{"VK_ZWSYB_FK", "1", "0", "张三", "R1", "1 or 1=1"}, "-3", 4},
  };
  for (const Case &c : cases) {
    const HostRun run = runHost(hotel, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, c.result) << c.arguments.join(' ').toStdString() << run.err.toStdString();
  }
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-02");
  // The host's own time: LastYSSJ is written with the real clock of that process.
  EXPECT_NE(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
}

TEST(AuditHost, WindowExportsReturnOnceTheirWindowIsClosed) {
  AuditLibHotel hotel;
  // ShowVKRoomCheck answers -1 whether or not anything failed.
  struct Case {
    QStringList arguments;
    QString result;
    int exitCode;
  } const cases[] = {
      {{"ShowVKRoomCheck", "1", "张三"}, "-1", 0},
      {{"SGRoomCheck", "1", "张三"}, "0", 0},
      {{"VK_KTXBB", "1", "开房续住撤单报表"}, "0", 0},
      {{"VK_KTXBB", "1", "营业日报表"}, "-2", 4},
      {{"VK_JBCheck", "1", "2024-05-02 08:00:00", "2024-05-02 16:00:00", "张三"}, "0", 0},
      {{"VK_JBCheck", "1", "2024-05-02 08:00:00", "2024-05-02 16:00:00", "***"}, "0", 0},
      {{"VK_JB", "1", "2024-05-05 08:00:00", "2024-05-05 10:00:00", "张三"}, "0", 0},
  };
  for (const Case &c : cases) {
    const HostRun run = runHost(hotel, QStringList{"--close-windows", "200"} + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, c.result) << c.arguments.join(' ').toStdString() << run.err.toStdString();
  }
}

TEST(AuditHost, AHandoverRecordedThroughTheHostReturnsTwo) {
  AuditLibHotel hotel;
  const qint64 before = hotel.count(QStringLiteral("select count(*) from jjb"));
  const HostRun run = runHost(hotel, {"--close-windows", "300", "--press", "btnOK", "VK_JB", "1", "2024-05-05 08:00:00",
                                      "2024-05-05 10:00:00", "张三"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "2") << run.err.toStdString();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jjb")), before + 1);
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from jbmx a, jjb b where a.jjid=b.id and b.jbczy='张三'")), 0);
}

// A reconciliation window killed while it shows its shift leaves its summary
// rows behind; the next window to open removes them.
TEST(AuditHost, RowsOfAKilledReconciliationGoWhenTheNextOneOpens) {
  AuditLibHotel hotel;
  const QStringList shift = {"VK_JBCheck", "1", "2024-05-02 08:00:00", "2024-05-02 16:00:00", "张三"};
  const auto summaryRows = [&] {
    try {
      return hotel.count(QStringLiteral("select count(*) from Rep_KF_JB"));
    } catch (const std::exception &) {
      return qint64{0};  // the window is writing
    }
  };
  QProcess killed;
  // Held open far longer than the wait below: the process ends only by the kill.
  startHost(killed, hotel, QStringList{"--close-windows", "600000"} + shift);
  QElapsedTimer waited;
  waited.start();
  while (summaryRows() == 0 && waited.elapsed() < 60000) QThread::msleep(50);
  killed.kill();
  killed.waitForFinished();
  ASSERT_GT(summaryRows(), 0) << "the killed window left rows";

  const HostRun next = runHost(hotel, QStringList{"--close-windows", "200"} + shift);
  EXPECT_EQ(next.out, "0") << next.err.toStdString();
  EXPECT_EQ(summaryRows(), 0);
}

TEST(AuditHost, AFailingNightAuditPrintsItsReason) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("drop table syslog"));
  const HostRun run = runHost(hotel, {"DayRoomCheck", "1", "2024-05-01", "张三"});
  EXPECT_EQ(run.out, "-99");
  EXPECT_TRUE(run.err.contains(QStringLiteral("error: the night audit of 2024-05-01 failed and was rolled back:")) &&
              run.err.contains(QStringLiteral("syslog")))
      << run.err.toStdString();
}

TEST(AuditHost, RefusesWhatIsNoCall) {
  AuditLibHotel hotel;
  EXPECT_EQ(runHost(hotel, {"NoSuchExport", "1"}).exitCode, 2);
  EXPECT_EQ(runHost(hotel, {"DayRoomCheck", "x", "2024-05-01", "a"}).exitCode, 2);
  EXPECT_EQ(runHost(hotel, {"DayRoomCheck", "1"}).exitCode, 2);
}

}  // namespace
