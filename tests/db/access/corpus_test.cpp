// Every statement the system sends, in its SQL Server and its Access form, must
// translate and run on the front-desk database. The statements live in
// tests/fixtures/sql-corpus.sql, one case each. The schema-upgrade statements
// build the report schema, so they run in order on the bare front desk; all
// others run, each in a transaction rolled back afterwards, on the front desk
// with the report schema added.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "db/backends/database_file.h"
#include "db/core/error.h"
#include "temp_database.h"
#include "tools/sqlshell/script.h"

namespace {

QList<tools::SqlCase> corpus() {
  QFile file(fixturePath(QStringLiteral("sql-corpus.sql")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return tools::readCases(QString::fromUtf8(file.readAll()));
}

bool isUpgrade(const tools::SqlCase &c) {
  return c.name.startsWith(QLatin1String("upgrade-")) || c.name.startsWith(QLatin1String("server-add-"));
}

// SQL Server refuses these inside a transaction.
bool needsNoTransaction(const QString &sql) {
  static const QRegularExpression fileWork(QStringLiteral(R"(^\s*(backup\s+database|exec\s+sp_attach_db)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  return fileWork.match(sql).hasMatch();
}

bool returnsRows(const QString &sql) {
  static const QRegularExpression select(QStringLiteral(R"(^\s*\(*\s*select\b)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression into(QStringLiteral(R"(\binto\s+[^\s(]+\s+from\b)"), QRegularExpression::CaseInsensitiveOption);
  return select.match(sql).hasMatch() && !into.match(sql).hasMatch();
}

void run(db::Connection &connection, const QString &sql) {
  if (returnsRows(sql)) {
    connection.select(sql);
  } else {
    connection.execute(sql);
  }
}

QString describe(const tools::SqlCase &c, const db::Error &e) {
  return c.name + (c.jet ? QStringLiteral(" (jet): ") : QStringLiteral(" (tsql): ")) + e.message() +
         QStringLiteral("\n  ") + c.sql;
}

TEST(SqlCorpus, SchemaUpgradeStatementsRunInOrderOnTheFrontDesk) {
  TempDatabase tsql(db::Dialect::TSql, QStringLiteral("hotel")), jet(db::Dialect::Jet, QStringLiteral("hotel"));
  tsql.runFixture(QStringLiteral("frontdesk.sql"));
  jet.runFixture(QStringLiteral("frontdesk.sql"));
  int ran = 0;
  for (const tools::SqlCase &c : corpus()) {
    if (!isUpgrade(c)) continue;
    db::Connection &connection = c.jet ? jet.connection() : tsql.connection();
    // This one meets only a ledger table of an older layout, without zwdate.
    if (c.name == QLatin1String("upgrade-add-zwsyb-zwdate")) {
      connection.execute(QStringLiteral("drop table zwsyb"));
      connection.execute(QStringLiteral("create table zwsyb (id int IDENTITY(1,1) PRIMARY KEY, dh varchar(16), zwid int)"));
    }
    try {
      run(connection, c.sql);
      ++ran;
    } catch (const db::Error &e) {
      ADD_FAILURE() << describe(c, e).toStdString();
    }
  }
  EXPECT_GT(ran, 40);
}

TEST(SqlCorpus, EveryOtherStatementRunsInBothDialects) {
  TempDatabase db(db::Dialect::TSql, QStringLiteral("daduzor"));
  db.runFixture(QStringLiteral("frontdesk.sql"));
  db.runFixture(QStringLiteral("report-schema.sql"));
  auto tsql = db.connect(db::Dialect::TSql);
  auto jet = db.connect(db::Dialect::Jet);
  // Files the statements name lie in the test's folder.
  QDir().mkpath(db.folder() + QStringLiteral("/backup"));
  QDir().mkpath(db.folder() + QStringLiteral("/attach"));
  db::embedded::copyDatabase(db.file(), db.folder() + QStringLiteral("/attach/daduzor_Data.MDF"));

  int ran = 0;
  for (const tools::SqlCase &c : corpus()) {
    if (isUpgrade(c)) continue;
    db::Connection &connection = c.jet ? *jet : *tsql;
    const QString sql = QString(c.sql).replace(QStringLiteral("$TMP"), db.folder());
    const bool transaction = !needsNoTransaction(sql);
    if (transaction) connection.beginTransaction();
    try {
      run(connection, sql);
      ++ran;
    } catch (const db::Error &e) {
      ADD_FAILURE() << describe(c, e).toStdString();
    }
    if (transaction) connection.rollback();
  }
  EXPECT_GT(ran, 200);
}

}  // namespace
