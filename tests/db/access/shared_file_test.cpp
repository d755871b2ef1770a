// One database file shared by two connections of this process and by another
// program: nothing this process does to the file may release its connections'
// locks, or the other program, closing its last connection, takes itself for
// the last user, checkpoints and deletes the write-ahead log still in use here.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "db/backends/database_file.h"
#include "db/core/error.h"
#include "temp_database.h"

namespace {

// The POSIX locks this process holds on the file, as the kernel lists them.
int locksHeldOn(const QString &file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return 0;
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pid = QByteArray::number(::getpid());
  const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(info.st_ino));
  int held = 0;
  for (const QByteArray &line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073742335"; waiters carry "->".
    if (fields.size() >= 6 && fields[1] == "POSIX" && fields[4] == pid && fields[5].endsWith(inode)) ++held;
  }
  return held;
}

class SharedDatabaseFile : public ::testing::Test {
 protected:
  SharedDatabaseFile() : second_(db_.connect(db::Dialect::TSql)) {
    db_.connection().execute(QStringLiteral("create table ledger (side varchar(10), n int)"));
  }

  // A statement run by the SQL shell, a program of its own that opens the
  // database, runs it and closes its only connection.
  QString outside(const QString &sql) {
    QProcess shell;
    shell.start(QStringLiteral(SQLSHELL_PROGRAM), {QStringLiteral("-U"), QStringLiteral("sa"), QStringLiteral("-P"),
                                                    QStringLiteral("x"), QStringLiteral("--tabs"),
                                                    QStringLiteral("--no-header"), db_.folder(), QStringLiteral("hotel"),
                                                    QStringLiteral("-e"), sql});
    EXPECT_TRUE(shell.waitForFinished(30000)) << sql.toStdString();
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
  }
  qint64 rowsOf(db::Connection &connection, const QString &side) {
    return connection.select(QStringLiteral("select count(*) from ledger where side='%1'").arg(side)).field(0, 0).asInteger();
  }
  void expectTheLogInPlace(const char *after) {
    const QString file = db_.file();
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << after;
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-shm"))) << after;
    EXPECT_GT(locksHeldOn(file), 0) << after;
    EXPECT_GT(locksHeldOn(file + QStringLiteral("-shm")), 0) << after;
  }

  TempDatabase db_;
  std::unique_ptr<db::Connection> second_;
};

// After each thing this process does to the file, another program reads and
// writes it: every side sees every committed write of the others, and the log
// and this process's locks stay where they were.
TEST_F(SharedDatabaseFile, EverySideKeepsItsWritesWhateverThisProcessDoesWithTheFile) {
  const QString copy = db_.folder() + QStringLiteral("/copy.db");
  const struct {
    const char *name;
    std::function<void()> act;
  } steps[] = {
      {"a second connection opened", [&] { second_ = db_.connect(db::Dialect::TSql); }},
      {"a file checked before it is attached", [&] { EXPECT_EQ(db::embedded::notADatabase(db_.file()), QString()); }},
      {"a copy of the database", [&] { db::embedded::copyDatabase(db_.file(), copy); }},
      {"a backup statement", [&] { second_->execute(QStringLiteral("backup database hotel to disk='%1'").arg(copy)); }},
  };
  qint64 round = 0;
  for (const auto &step : steps) {
    ++round;
    db_.connection().execute(QStringLiteral("insert into ledger values ('first', %1)").arg(round));
    second_->execute(QStringLiteral("insert into ledger values ('second', %1)").arg(round));
    step.act();
    expectTheLogInPlace(step.name);

    EXPECT_EQ(outside(QStringLiteral("select count(*) from ledger where side<>'outside'")), QString::number(2 * round))
        << step.name;
    outside(QStringLiteral("insert into ledger values ('outside', %1)").arg(round));
    expectTheLogInPlace(step.name);
    EXPECT_EQ(rowsOf(db_.connection(), QStringLiteral("outside")), round) << step.name;
    EXPECT_EQ(rowsOf(*second_, QStringLiteral("outside")), round) << step.name;
  }
  // The copies hold what was committed when they were taken, log pages included.
  auto copied = db::Connection::create([&] {
    db::ConnectionSettings settings = db_.settings();
    settings.database = QStringLiteral("copy");
    return settings;
  }());
  copied->open();
  EXPECT_EQ(rowsOf(*copied, QStringLiteral("first")), 4);
  EXPECT_EQ(rowsOf(*copied, QStringLiteral("outside")), 3);
}

// A backup written over the database's own file would pull the file from under
// every connection that has it open.
TEST_F(SharedDatabaseFile, ABackupOntoTheDatabaseItselfIsRefused) {
  db_.connection().execute(QStringLiteral("insert into ledger values ('first', 1)"));
  try {
    second_->execute(QStringLiteral("backup database hotel to disk='%1'").arg(db_.file()));
    ADD_FAILURE() << "backed up onto itself";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("being used by another process"))) << e.message().toStdString();
  }
  EXPECT_EQ(rowsOf(*second_, QStringLiteral("first")), 1);
  expectTheLogInPlace("the refused backup");
}

}  // namespace
