// The log lines of the window and the daily GBK log files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "auditlib_hotel.h"
#include "nightsvc/auditlog.h"
#include "platform/gbk.h"

namespace {

class AuditLogFiles : public ::testing::Test {
 protected:
  QByteArray file(const char *date) {
    QFile f(log_.fileOf(QDate::fromString(QLatin1String(date), QStringLiteral("yyyy-MM-dd"))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QDateTime now_ = at("2024-05-01 23:59:58");
  nightsvc::AuditLog log_{dir_.path() + QStringLiteral("/Log"), [this] { return now_; }};
};

TEST_F(AuditLogFiles, TheThirtyFirstLineMovesAllLinesToTheDaysFile) {
  for (int i = 1; i <= 30; ++i) log_.add(QStringLiteral("第%1行").arg(i));
  EXPECT_EQ(log_.lines().size(), 30);
  EXPECT_TRUE(file("2024-05-01").isEmpty()) << "nothing written before the 31st line";
  log_.add(QStringLiteral("开始夜审营业日：2024-05-01"));
  EXPECT_TRUE(log_.lines().isEmpty());
  const QByteArray bytes = file("2024-05-01");
  EXPECT_EQ(bytes.count("\r\n"), 31);
  EXPECT_TRUE(bytes.startsWith(platform::toGbk(QStringLiteral("2024-05-01 23:59:58  第1行\r\n"))));
  EXPECT_TRUE(bytes.endsWith(platform::toGbk(QStringLiteral("2024-05-01 23:59:58  开始夜审营业日：2024-05-01\r\n"))));
  EXPECT_EQ(platform::fromGbk(bytes).size() < bytes.size(), true) << "Chinese written as two-byte GBK";

  // Lines flushed later that day go after the first batch.
  log_.add(QStringLiteral("结束夜审营业日：2024-05-01"));
  ASSERT_TRUE(log_.flush());
  EXPECT_EQ(file("2024-05-01").count("\r\n"), 32);
  EXPECT_TRUE(file("2024-05-01").startsWith(bytes));
}

TEST_F(AuditLogFiles, AFlushAfterMidnightWritesIntoTheNewDatesFile) {
  log_.add(QStringLiteral("before midnight"));
  now_ = at("2024-05-02 00:00:01");
  ASSERT_TRUE(log_.flush());
  EXPECT_TRUE(file("2024-05-01").isEmpty());
  EXPECT_EQ(file("2024-05-02"), "2024-05-01 23:59:58  before midnight\r\n");
}

TEST_F(AuditLogFiles, LinesThatCannotBeWrittenWaitForTheNextFlush) {
  // A plain file where the log folder should be.
  QFile blocker(log_.folder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (int i = 1; i <= 31; ++i) log_.add(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(log_.lines().size(), 31) << "kept, not lost";
  EXPECT_FALSE(log_.flush());

  ASSERT_TRUE(QFile::remove(log_.folder()));
  log_.add(QStringLiteral("line 32"));
  EXPECT_TRUE(log_.lines().isEmpty());
  EXPECT_EQ(file("2024-05-01").count("\r\n"), 32);
}

}  // namespace
