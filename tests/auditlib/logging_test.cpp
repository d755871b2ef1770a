// What the audit library writes to the log: each audited day with its outcome
// and duration, the upgrade's steps, the connection and its failures, and never
// a password.

#include <gtest/gtest.h>

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include "auditlib/auditlib.h"
#include "auditlib_hotel.h"

namespace {

QMutex linesMutex;
QStringList lines;

void keepLine(QtMsgType, const QMessageLogContext &context, const QString &message) {
  QMutexLocker lock(&linesMutex);
  lines << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
}

// Keeps every log line of the library while it lives.
class LogCapture {
 public:
  LogCapture() : previous_(qInstallMessageHandler(keepLine)) {
    QMutexLocker lock(&linesMutex);
    lines.clear();
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  QStringList matching(const QString &pattern) const {
    QMutexLocker lock(&linesMutex);
    return lines.filter(QRegularExpression(pattern));
  }
  QStringList all() const {
    QMutexLocker lock(&linesMutex);
    return lines;
  }

 private:
  QtMessageHandler previous_;
};

TEST(AuditLibLog, DaysUpgradeStepsAndConnectionsAreLoggedWithoutThePassword) {
  AuditLibHotel hotel;
  LogCapture log;
  ASSERT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0);
  EXPECT_EQ(log.matching(QStringLiteral(R"(^hotel\.audit: night audit of 2024-05-02 committed in \d+ ms after waiting \d+ ms for the write lock$)")).size(), 1)
      << log.all().join('\n').toStdString();
  EXPECT_FALSE(log.matching(QStringLiteral(R"(^hotel\.schema: created table Rep_KF_YY$)")).isEmpty())
      << log.all().join('\n').toStdString();
  EXPECT_FALSE(log.matching(QStringLiteral(R"(^hotel\.db: connected to database "hotel" on ".*" as "sa"$)")).isEmpty());

  // A failing day: its outcome, and the export's reason.
  hotel.exec(QStringLiteral("drop table syslog"));
  ASSERT_EQ(DayRoomCheck(1, "2024-05-03", "张三"), -99);
  EXPECT_EQ(log.matching(QStringLiteral(R"(^hotel\.audit: night audit of 2024-05-03 failed after \d+ ms and was rolled back: .*syslog)")).size(), 1)
      << log.all().join('\n').toStdString();

  // An error that reaches the host goes to the log too, under the export's name.
  ASSERT_EQ(RoomDataChanged(1, "2024-13-01"), AUDITLIB_ERROR_RAISED);
  EXPECT_EQ(log.matching(QStringLiteral(R"(^hotel\.audit: RoomDataChanged failed: '2024-13-01' is not a valid date$)")).size(), 1)
      << log.all().join('\n').toStdString();

  // A refused login: its reason goes to the host, not to the log as well; the
  // password nowhere.
  hotel.setting(QStringLiteral("StrDbUser"), QStringLiteral("nobody"));
  ASSERT_EQ(DayRoomCheck(1, "2024-05-03", "张三"), -1);
  EXPECT_TRUE(QString::fromUtf8(AuditLibLastError()).contains(QStringLiteral("Login failed for user 'nobody'.")));
  EXPECT_TRUE(log.matching(QStringLiteral("Login failed")).isEmpty()) << log.all().join('\n').toStdString();
  EXPECT_TRUE(log.matching(QStringLiteral("secret")).isEmpty()) << log.all().join('\n').toStdString();
}

}  // namespace
