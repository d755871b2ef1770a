/*
 * Opens the database file in SQLite, registers the embedded runtime on that handle, loads a
 * catalog of its tables and translates the T-SQL text against that catalog. SQLite then explains
 * the first translated statement, and the detail of each plan step becomes one line of the result.
 * Failures are recorded as test expectations rather than stopping the caller.
 */
#include "translated_plan.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "db/backends/embedded_catalog.h"
#include "db/embedded/runtime.h"
#include "db/translate/translate.h"

std::string translatedPlan(const QString &databaseFile, const std::string &sql) {
  sqlite3 *handle = nullptr;
  EXPECT_EQ(sqlite3_open(QFile::encodeName(databaseFile).constData(), &handle), SQLITE_OK);
  db::embedded::registerRuntime(handle);
  db::embedded::EmbeddedCatalog catalog(handle);
  catalog.refresh();
  db::translate::Context context;
  context.catalog = &catalog;
  const db::translate::Translation t = db::translate::translate(sql, db::translate::Dialect::TSql, context);
  std::string plan;
  sqlite3_stmt *statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(handle, ("EXPLAIN QUERY PLAN " + t.statements.front()).c_str(), -1, &statement, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(handle);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Column 3 of an EXPLAIN QUERY PLAN row is its detail text; id, parent and notused come before
    // it.
    plan += reinterpret_cast<const char *>(sqlite3_column_text(statement, 3));
    plan += '\n';
  }
  sqlite3_finalize(statement);
  sqlite3_close_v2(handle);
  return plan;
}
