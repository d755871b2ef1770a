#include "embedded_collation_version.h"

#include <sqlite3.h>

#include <QStringList>

#include <functional>

#include "db/embedded/collation.h"
#include "platform/logging.h"

namespace db::embedded {
namespace {

// Double quotes inside the name are doubled, e.g. a"b becomes "a""b".
QString quoted(const QString &name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Single quotes inside the text are doubled, as SQL string literals need.
QString literal(const QString &text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs `sql`, handing each row to `row`; SQLITE_OK, or SQLite's extended code
// with its message in `error`.
int eachRow(sqlite3 *handle, const QString &sql, const std::function<void(sqlite3_stmt *)> &row,
            QString *error = nullptr) {
  sqlite3_stmt *statement = nullptr;
  // A failed prepare skips the loop, and its error code is what is returned.
  int rc = sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  // SQLITE_DONE counts as success; any other end, a failed prepare included, yields the handle's
  // extended code.
  const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(handle);
  if (code != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errmsg(handle));
  sqlite3_finalize(statement);
  return code;
}

const auto ignore = [](sqlite3_stmt *) {};

bool run(sqlite3 *handle, const QString &sql, QString *error = nullptr) {
  return eachRow(handle, sql, ignore, error) == SQLITE_OK;
}

void warn(const QString &text) { qCWarning(lcDatabase).noquote() << text; }

QString textAt(sqlite3_stmt *statement, int column) {
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

int userVersion(sqlite3 *handle) {
  int version = -1;
  eachRow(handle, QStringLiteral("PRAGMA user_version"), [&](sqlite3_stmt *s) { version = sqlite3_column_int(s, 0); });
  return version;
}

struct KeyColumn {
  QString name;  // empty for an expression
  QString collation;
};

struct VersionedIndex {
  QString name;
  QString table;
  QString sql;  // empty for the index of a key declared with its table
  bool unique = false;
  std::vector<KeyColumn> columns;
};

bool isVersioned(const QString &collation) {
  for (const char *name : kVersionedCollations) {
    if (collation.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

std::vector<VersionedIndex> versionedIndexes(sqlite3 *handle) {
  std::vector<VersionedIndex> indexes;
  // The sql column is NULL for an index SQLite makes for a key declared with its table, and it is
  // read as empty text.
  eachRow(handle, QStringLiteral("select name, tbl_name, sql from sqlite_master where type='index'"),
          [&](sqlite3_stmt *s) {
            indexes.push_back({textAt(s, 0), textAt(s, 1), textAt(s, 2), false, {}});
          });
  std::vector<VersionedIndex> versioned;
  for (VersionedIndex &index : indexes) {
    bool uses = false;
    eachRow(handle, QStringLiteral("select name, coll, key from pragma_index_xinfo(%1)").arg(literal(index.name)),
            [&](sqlite3_stmt *s) {
              // Rows whose key flag is 0 are the index's trailing row reference, not declared key
              // columns, so they are skipped.
              if (sqlite3_column_int(s, 2) == 0) return;
              index.columns.push_back({textAt(s, 0), textAt(s, 1)});
              uses = uses || isVersioned(index.columns.back().collation);
            });
    eachRow(handle,
            QStringLiteral("select \"unique\" from pragma_index_list(%1) where name=%2")
                .arg(literal(index.table), literal(index.name)),
            [&](sqlite3_stmt *s) { index.unique = sqlite3_column_int(s, 0) != 0; });
    // Indexes with no versioned collation in their keys are left out.
    if (uses) versioned.push_back(std::move(index));
  }
  return versioned;
}

// The keys of `index` that the current comparisons find on more than one row,
// read past the index, whose order is the earlier one.
QStringList repeatedKeys(sqlite3 *handle, const VersionedIndex &index) {
  QStringList columns;
  for (const KeyColumn &c : index.columns) {
    // An expression key has no column name to group by, so no repeated keys are listed for it.
    if (c.name.isEmpty()) return {};
    columns << quoted(c.name) + QStringLiteral(" collate ") + c.collation;
  }
  const QString list = columns.join(QStringLiteral(", "));
  QStringList keys;
  // NOT INDEXED makes the grouping read the table itself with the current comparison, not the
  // index built in the earlier order; at most ten keys are listed.
  eachRow(handle,
          QStringLiteral("select %1, count(*) from %2 not indexed group by %1 having count(*) > 1 limit 10")
              .arg(list, quoted(index.table)),
          [&](sqlite3_stmt *s) {
            // The count is the last column: a key (a, b) gives columns a, b, count, so rowsColumn
            // is 2.
            const int rowsColumn = sqlite3_column_count(s) - 1;
            QStringList values;
            for (int c = 0; c < rowsColumn; ++c) values << literal(textAt(s, c));
            keys << QStringLiteral("(%1) on %2 rows")
                        .arg(values.join(QStringLiteral(", ")))
                        .arg(sqlite3_column_int(s, rowsColumn));
          });
  return keys;
}

// An index that cannot be rebuilt unique: true when it now stands rebuilt
// without uniqueness.
bool keepRowsOfRepeatedKeys(sqlite3 *handle, const QString &databaseName, const VersionedIndex &index) {
  QStringList keyNames;
  for (const KeyColumn &c : index.columns) keyNames << (c.name.isEmpty() ? QStringLiteral("<expression>") : c.name);
  const QString where = QStringLiteral("Database \"%1\", table %2, key (%3) of index %4")
                            .arg(databaseName, index.table, keyNames.join(QStringLiteral(", ")), index.name);
  warn(where + QStringLiteral(": values now compared as equal are held by more than one row: ") +
       repeatedKeys(handle, index).join(QStringLiteral("; ")) + QStringLiteral(". Every row is kept."));
  static const QLatin1String uniqueForm("CREATE UNIQUE INDEX");
  QString error;
  // Only an index created by its own CREATE UNIQUE INDEX statement can be recreated without
  // uniqueness.
  if (!index.sql.startsWith(uniqueForm, Qt::CaseInsensitive)) {
    warn(where + QStringLiteral(": the key is declared with its table, so its index keeps the order of the earlier "
                                "comparison; mend the repeated values and reopen the database"));
    return false;
  }
  // Keeps the rest of the statement: "CREATE UNIQUE INDEX ix ON t(a)" becomes "CREATE INDEX ix ON
  // t(a)".
  const QString plain = QStringLiteral("CREATE INDEX") + index.sql.mid(uniqueForm.size());
  // The savepoint ties the drop and the re-creation together: on a failure, rolling back to it
  // brings back the dropped index, and releasing it ends the savepoint.
  if (!run(handle, QStringLiteral("SAVEPOINT plain_index"), &error) ||
      !run(handle, QStringLiteral("DROP INDEX ") + quoted(index.name), &error) || !run(handle, plain, &error)) {
    run(handle, QStringLiteral("ROLLBACK TO plain_index"));
    run(handle, QStringLiteral("RELEASE plain_index"));
    warn(where + QStringLiteral(": could not be rebuilt without uniqueness: ") + error);
    return false;
  }
  run(handle, QStringLiteral("RELEASE plain_index"));
  warn(where + QStringLiteral(": rebuilt without uniqueness until the repeated values are mended"));
  return true;
}

// Rebuilds every index on the versioned comparisons; false when one could not be.
bool rebuildIndexes(sqlite3 *handle, const QString &databaseName) {
  bool allRebuilt = true;
  for (const VersionedIndex &index : versionedIndexes(handle)) {
    QString error;
    // A unique or key index can fail here when rows now compare as equal.
    const int code = eachRow(handle, QStringLiteral("REINDEX ") + quoted(index.name), ignore, &error);
    if (code == SQLITE_OK) continue;
    // Only a uniqueness failure of a unique index gets the non-unique rebuild; any other failure
    // is only logged.
    if (index.unique && (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)) {
      // The call comes first so that it runs even after an earlier index has failed.
      allRebuilt = keepRowsOfRepeatedKeys(handle, databaseName, index) && allRebuilt;
      continue;
    }
    warn(QStringLiteral("Database \"%1\": index %2 of table %3 could not be rebuilt: %4")
             .arg(databaseName, index.name, index.table, error));
    allRebuilt = false;
  }
  return allRebuilt;
}

}  // namespace

void bringIndexesToCollationVersion(sqlite3 *handle, const QString &databaseName, int busyTimeoutMs) {
  // A file already at the current version is left alone, without taking any lock.
  if (userVersion(handle) == kTextCollationVersion) return;
  // With no index to rebuild only the version is to be noted: not worth
  // waiting for another connection's write, the next opening notes it.
  const bool rebuild = !versionedIndexes(handle).empty();
  // A zero timeout makes BEGIN IMMEDIATE fail at once when another connection is writing, instead
  // of waiting.
  if (!rebuild) sqlite3_busy_timeout(handle, 0);
  QString error;
  const bool begun = run(handle, QStringLiteral("BEGIN IMMEDIATE"), &error);
  // The caller's timeout is restored whether or not the transaction began.
  sqlite3_busy_timeout(handle, busyTimeoutMs);
  if (!begun) {
    // When there was nothing to rebuild, the failure is not logged.
    if (rebuild) {
      warn(QStringLiteral("Database \"%1\": its indexes could not be brought to the current text comparison: %2")
               .arg(databaseName, error));
    }
    return;
  }
  // Another connection opening the same file may have done the work while this one waited.
  const int version = userVersion(handle);
  // A file that still holds a conflict keeps its old version, so that the
  // conflict is told again at every opening until it is mended.
  if (version != kTextCollationVersion && rebuildIndexes(handle, databaseName)) {
    // The version is written in the same transaction as the rebuilt indexes, so both are kept or
    // both are lost.
    run(handle, QStringLiteral("PRAGMA user_version=%1").arg(kTextCollationVersion), &error);
  }
  // A failed commit rolls back everything, rebuilt indexes and the version alike.
  if (!run(handle, QStringLiteral("COMMIT"), &error)) {
    run(handle, QStringLiteral("ROLLBACK"));
    warn(QStringLiteral("Database \"%1\": the rebuilt indexes could not be kept: %2").arg(databaseName, error));
  }
}

}  // namespace db::embedded
