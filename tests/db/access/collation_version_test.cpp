// Database files written while the engine's text comparison told full-width
// digits from ASCII ones: their indexes are ordered by that comparison and
// must be rebuilt on opening before a lookup goes through them.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include <algorithm>

#include "db/embedded/runtime.h"
#include "temp_database.h"

namespace {

// The earlier TSQL comparison as far as these rows need it: case and
// trailing blanks aside, bytes as they stand.
int earlierComparison(void *, int lengthA, const void *a, int lengthB, const void *b) {
  auto trimmed = [](const void *text, int length) {
    std::string s(static_cast<const char *>(text), static_cast<size_t>(length));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return s;
  };
  return trimmed(a, lengthA).compare(trimmed(b, lengthB));
}

void execRaw(sqlite3 *handle, const QString &sql) {
  char *message = nullptr;
  ASSERT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK) << message;
}

// The database file of `db` written again by the earlier engine.
void writeWithEarlierComparison(TempDatabase &db, const QStringList &statements) {
  db.connection().close();
  for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(db.file() + QLatin1String(suffix));
  sqlite3 *handle = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(db.file()).constData(), &handle), SQLITE_OK);
  sqlite3_create_collation(handle, "TSQL", SQLITE_UTF8, nullptr, earlierComparison);
  execRaw(handle, QStringLiteral("begin"));
  for (const QString &sql : statements) execRaw(handle, sql);
  execRaw(handle, QStringLiteral("commit"));
  sqlite3_close(handle);
}

QStringList roomRows() {
  QStringList statements = {
      QStringLiteral("create table rooms (id integer primary key, code varchar(10) collate TSQL)"),
      QStringLiteral("create index rooms_code on rooms(code)")};
  // Full-width "１０１" sorts after every ASCII code under the earlier comparison.
  for (int room = 101; room < 200; ++room)
    statements << QStringLiteral("insert into rooms(code) values('%1')").arg(room);
  statements << QStringLiteral("insert into rooms(code) values('１０１')");
  return statements;
}

QString integrityOf(const QString &file) {
  sqlite3 *handle = nullptr;
  sqlite3_open(QFile::encodeName(file).constData(), &handle);
  db::embedded::registerRuntime(handle);
  sqlite3_stmt *check = nullptr;
  sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr);
  QStringList lines;
  while (sqlite3_step(check) == SQLITE_ROW)
    lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
  sqlite3_finalize(check);
  sqlite3_close(handle);
  return lines.join(QLatin1Char('\n'));
}

QStringList logged;
void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtWarningMsg || type == QtCriticalMsg) logged << message;
}

class EarlierFile : public ::testing::Test {
 protected:
  EarlierFile() {
    logged.clear();
    previous_ = qInstallMessageHandler(keepMessage);
  }
  ~EarlierFile() override { qInstallMessageHandler(previous_); }
  qint64 count(db::Connection &c, const QString &sql) { return c.select(sql).field(0, 0).asInteger(); }

  TempDatabase db;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(EarlierFile, IndexesAreRebuiltOnOpeningAndEveryRowIsFound) {
  writeWithEarlierComparison(db, roomRows());
  auto connection = db.connect(db::Dialect::TSql);
  EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms where code='101'")), 2);
  EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms where code=N'１０１'")), 2);
  EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms where code='150'")), 1);
  connection->close();
  EXPECT_EQ(integrityOf(db.file()), "ok");
  EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EarlierFile, AUniqueKeyNowHoldingEqualValuesKeepsEveryRowAndIsLogged) {
  QStringList statements = roomRows();
  statements[1] = QStringLiteral("create unique index rooms_code on rooms(code)");
  writeWithEarlierComparison(db, statements);
  auto connection = db.connect(db::Dialect::TSql);
  EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms")), 100);
  EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms where code='101'")), 2);
  connection->close();
  EXPECT_EQ(integrityOf(db.file()), "ok");
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_TRUE(logged.front().contains(QStringLiteral("table rooms, key (code)"))) << logged.front().toStdString();
  EXPECT_TRUE(logged.front().contains(QStringLiteral("'101'"))) << logged.front().toStdString();
}

// A key declared with its table cannot go without its uniqueness: the rows
// stay, and the log names the table and key at every opening until mended.
TEST_F(EarlierFile, ATableKeyNowHoldingEqualValuesIsToldAtEveryOpening) {
  writeWithEarlierComparison(
      db, {QStringLiteral("create table rooms (code varchar(10) collate TSQL primary key)"),
           QStringLiteral("insert into rooms values('101')"), QStringLiteral("insert into rooms values('１０１')")});
  for (int opening = 0; opening < 2; ++opening) {
    logged.clear();
    auto connection = db.connect(db::Dialect::TSql);
    EXPECT_EQ(count(*connection, QStringLiteral("select count(*) from rooms")), 2);
    ASSERT_FALSE(logged.isEmpty()) << opening;
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("table rooms, key (code)"))) << opening;
  }
}

}  // namespace
