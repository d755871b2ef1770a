// A database whose tables the engine has never analysed with their rows gets
// statistics when it is opened, so that the planner does not guess its way into reading whole tables;
// a database another connection is writing is opened and closed without
// waiting for that.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "temp_database.h"

namespace {

// A database file written straight through SQLite, as a tool would write it:
// an indexed table and no statistics.
sqlite3 *writeRawDatabase(const QString &file) {
  sqlite3 *raw = nullptr;
  EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw,
                         "PRAGMA journal_mode=WAL; create table stay(id integer primary key, dh text, day text); "
                         "create index stay_day on stay(day); "
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                         "insert into stay(dh, day) select 'D' || i, date('2024-01-01', '+' || (i % 365) || ' days') from n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  return raw;
}

qint64 statisticsRows(sqlite3 *raw) {
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(raw, "select count(*) from sqlite_stat1 where idx='stay_day'", -1, &statement, nullptr) != SQLITE_OK) {
    return -1;  // no statistics table
  }
  sqlite3_step(statement);
  const qint64 rows = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return rows;
}

// Never analysed, or analysed only while the table was empty (as a new
// database is when the engine first opens it): either way the planner would
// know nothing of the rows.
TEST(PlannerStatistics, TablesWithoutStatisticsAreAnalysedWhenOpened) {
  for (const char *before : {"select 1", "create table later(id integer primary key, k text); create index later_k "
                                         "on later(k); analyze"}) {
    TempDatabase folder;
    const QString file = QDir(folder.folder()).filePath(QStringLiteral("raw.db"));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, before, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    raw = writeRawDatabase(file);
    ASSERT_LE(statisticsRows(raw), 0) << before;
    db::ConnectionSettings settings = folder.settings();
    settings.database = QStringLiteral("raw");
    auto connection = db::Connection::create(settings);
    connection->open();
    EXPECT_EQ(statisticsRows(raw), 1) << before;
    EXPECT_EQ(connection->select(QStringLiteral("select count(*) from stay where day='2024-01-02'")).field(0, 0).asInteger(), 6);
    sqlite3_close(raw);
  }
}

// An index led by a column of few values (an item code) describes each value
// by all its rows, not by the first entries of the index: read from a sample,
// the 1,500 rows of the first kind looked like a few hundred, and the planner
// took the code for narrower than a day's range.
TEST(PlannerStatistics, AColumnOfFewValuesIsDescribedByAllItsRows) {
  TempDatabase folder;
  const QString file = QDir(folder.folder()).filePath(QStringLiteral("raw.db"));
  sqlite3 *raw = writeRawDatabase(file);
  ASSERT_EQ(sqlite3_exec(raw,
                         "alter table stay add kind text; update stay set kind = case when id <= 1500 then 'FZ' "
                         "else 'YJ' end; create index stay_kind on stay(kind, day)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  db::ConnectionSettings settings = folder.settings();
  settings.database = QStringLiteral("raw");
  db::Connection::create(settings)->open();
  sqlite3_stmt *statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "select stat from sqlite_stat1 where idx='stay_kind'", -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  const QStringList stat = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                               .split(QLatin1Char(' '));
  sqlite3_finalize(statement);
  sqlite3_close(raw);
  ASSERT_GE(stat.size(), 2);
  EXPECT_EQ(stat[0], QStringLiteral("2000"));
  EXPECT_EQ(stat[1], QStringLiteral("1000"));  // two kinds over 2,000 rows
}

TEST(PlannerStatistics, OpeningDoesNotWaitForAnotherWriter) {
  TempDatabase folder;
  sqlite3 *raw = writeRawDatabase(QDir(folder.folder()).filePath(QStringLiteral("raw.db")));
  ASSERT_EQ(sqlite3_exec(raw, "begin immediate; insert into stay(dh, day) values('W1', '2024-06-01')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  db::ConnectionSettings settings = folder.settings();
  settings.database = QStringLiteral("raw");
  settings.commandTimeoutSeconds = 30;
  QElapsedTimer timer;
  timer.start();
  auto connection = db::Connection::create(settings);
  connection->open();
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(connection->select(QStringLiteral("select count(*) from stay")).field(0, 0).asInteger(), 2000);
  // Closing refreshes aged statistics only when no one is writing.
  timer.restart();
  connection->close();
  EXPECT_LT(timer.elapsed(), 5000);
  sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
}

// A table given an index (or its first rows) after the database was analysed
// is analysed alone when the database is next opened: the statistics of the
// other tables are neither read again nor changed.
TEST(PlannerStatistics, OnlyTheTablesLackingStatisticsAreAnalysed) {
  TempDatabase folder;
  sqlite3 *raw = writeRawDatabase(QDir(folder.folder()).filePath(QStringLiteral("raw.db")));
  ASSERT_EQ(sqlite3_exec(raw,
                         "analyze; update sqlite_stat1 set stat='9999 7' where idx='stay_day'; "
                         "create table charge(id integer primary key, dh text); create index charge_dh on charge(dh); "
                         "insert into charge(dh) select dh from stay",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  db::ConnectionSettings settings = folder.settings();
  settings.database = QStringLiteral("raw");
  db::Connection::create(settings)->open();
  sqlite3_stmt *statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "select idx, stat from sqlite_stat1 where idx is not null order by idx", -1, &statement,
                               nullptr),
            SQLITE_OK);
  QStringList statistics;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    statistics << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) + QLatin1Char('=') +
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(raw);
  EXPECT_EQ(statistics, (QStringList{"charge_dh=2000 1", "stay_day=9999 7"}));
}

}  // namespace
