#include "embedded_schema.h"

#include <sqlite3.h>

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "db/backends/database_file.h"
#include "db/backends/embedded_connection.h"
#include "db/core/error.h"

namespace db::embedded {
namespace {

QString fromStd(const std::string &text) { return QString::fromStdString(text); }


void exec(sqlite3 *handle, const QString &statement, const QString &sql) {
  char *message = nullptr;
  if (sqlite3_exec(handle, statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    const QString text = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    throw Error(text, sql);
  }
}

QString quoteIdentifier(const QString &name) {
  QString copy = name;
  return QLatin1Char('"') + copy.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString unquoteIdentifier(QString name) {
  name = name.trimmed();
  if (name.size() >= 2 && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"')) ||
                           (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']')) ||
                           (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`')))) {
    name = name.mid(1, name.size() - 2);
  }
  return name;
}

// The first word of a column definition: its name.
QString elementName(const QString &element) {
  const QString t = element.trimmed();
  if (t.startsWith(QLatin1Char('"'))) {
    qsizetype i = 1;
    while (i < t.size()) {
      if (t[i] == QLatin1Char('"')) {
        if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    return t.mid(1, i - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  const qsizetype space = t.indexOf(QRegularExpression(QStringLiteral("\\s")));
  return unquoteIdentifier(space < 0 ? t : t.left(space));
}

}  // namespace

QStringList splitTableElements(const QString &createSql, qsizetype *open, qsizetype *close) {
  QStringList elements;
  int depth = 0;
  QChar quote;
  qsizetype start = -1;
  for (qsizetype i = 0; i < createSql.size(); ++i) {
    const QChar c = createSql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      quote = QLatin1Char(']');
    } else if (c == QLatin1Char('(')) {
      if (depth++ == 0) {
        start = i + 1;
        if (open) *open = i;
      }
    } else if (c == QLatin1Char(')')) {
      if (--depth == 0) {
        elements << createSql.mid(start, i - start);
        if (close) *close = i;
        return elements;
      }
    } else if (c == QLatin1Char(',') && depth == 1) {
      elements << createSql.mid(start, i - start);
      start = i + 1;
    }
  }
  return elements;
}

bool isDatabaseName(const QString &name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.startsWith(QLatin1Char('.'));
}

void backupDatabase(sqlite3 *handle, const EmbeddedConnection &connection, const translate::BackupDatabase &backup,
                    const QString &sql) {
  const QString name = fromStd(backup.database);
  const QString target = fromStd(backup.file);
  if (!isDatabaseName(name) || !QFileInfo::exists(connection.databaseFile(name))) {
    throw Error(QStringLiteral("Could not locate entry in sysdatabases for database '%1'.").arg(name), sql);
  }
  const QString sourceFile = connection.databaseFile(name);
  const QFileInfo targetInfo(target);
  if (target.isEmpty() || !targetInfo.absoluteDir().exists()) {
    throw Error(QStringLiteral("Cannot open backup device '%1'. Operating system error 3 (The system cannot find the path specified.).")
                    .arg(target),
                sql);
  }
  // Writing over a database file of the folder would pull it from under the
  // connections that have it open.
  const QString targetPath = targetInfo.canonicalFilePath();
  if (!targetPath.isEmpty() && (targetPath == QFileInfo(sourceFile).canonicalFilePath() ||
                                targetPath == QFileInfo(connection.databaseFile(connection.settings().database)).canonicalFilePath())) {
    throw Error(QStringLiteral("Cannot open backup device '%1'. Operating system error 32(The process cannot access the file "
                               "because it is being used by another process.).")
                    .arg(target),
                sql);
  }
  try {
    // The running database is copied through its own connection, so that what
    // this connection has written and not yet checkpointed is in the copy.
    if (QFileInfo(sourceFile).canonicalFilePath() ==
        QFileInfo(connection.databaseFile(connection.settings().database)).canonicalFilePath()) {
      copyDatabase(handle, target);
    } else {
      copyDatabase(sourceFile, target);
    }
  } catch (const Error &e) {
    throw Error(QStringLiteral("BACKUP DATABASE is terminating abnormally. %1").arg(e.message()), sql);
  }
}

void attachDatabase(const EmbeddedConnection &connection, const translate::AttachDatabase &attach, const QString &sql) {
  const QString name = fromStd(attach.database);
  if (!isDatabaseName(name)) {
    throw Error(QStringLiteral("'%1' is not a valid database name.").arg(name), sql);
  }
  if (attach.files.empty()) throw Error(QStringLiteral("sp_attach_db needs a data file."), sql);
  const QString dataFile = QFileInfo(fromStd(attach.files.front())).absoluteFilePath();
  const QString target = connection.databaseFile(name);
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    throw Error(QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name), sql);
  }
  if (const QString why = notADatabase(dataFile); !why.isEmpty()) {
    throw Error(QStringLiteral("Unable to open the physical file \"%1\": %2.").arg(fromStd(attach.files.front()), why), sql);
  }
  // Attached files stay where they are, as SQL Server keeps them.
  QDir().mkpath(QFileInfo(target).absolutePath());
  if (!QFile::link(dataFile, target)) {
    throw Error(QStringLiteral("Could not attach \"%1\" as database '%2'.").arg(dataFile, name), sql);
  }
}

void alterColumn(sqlite3 *handle, const translate::AlterColumn &alter, const QString &sql) {
  const QString table = fromStd(alter.table);
  const QString column = fromStd(alter.column);
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(handle, "select sql from sqlite_master where type='table' and name=?1 collate nocase", -1, &statement,
                     nullptr);
  sqlite3_bind_text(statement, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
  QString createSql;
  if (sqlite3_step(statement) == SQLITE_ROW) createSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  if (createSql.isEmpty()) throw Error(QStringLiteral("Invalid object name '%1'.").arg(table), sql);

  qsizetype open = 0, close = 0;
  QStringList elements = splitTableElements(createSql, &open, &close);
  QStringList columnNames;
  bool found = false;
  bool unchanged = false;
  for (QString &element : elements) {
    const QString name = elementName(element);
    const QString firstWord = name.toUpper();
    const bool isConstraint = firstWord == QLatin1String("CONSTRAINT") || firstWord == QLatin1String("PRIMARY") ||
                              firstWord == QLatin1String("UNIQUE") || firstWord == QLatin1String("CHECK") ||
                              firstWord == QLatin1String("FOREIGN");
    if (isConstraint) continue;
    columnNames << quoteIdentifier(name);
    if (name.compare(column, Qt::CaseInsensitive) == 0) {
      unchanged = element.simplified() == fromStd(alter.definition).simplified();
      element = QLatin1Char(' ') + fromStd(alter.definition);
      found = true;
    }
  }
  if (!found) {
    throw Error(QStringLiteral("ALTER TABLE ALTER COLUMN failed because column '%1' does not exist in table '%2'.").arg(column, table),
                sql);
  }

  if (unchanged) return;

  // Rebuild the table under its new definition, keeping its rows and indexes.
  const QString temporary = quoteIdentifier(table + QStringLiteral("__altered"));
  const QString newSql = QStringLiteral("CREATE TABLE ") + temporary + QLatin1Char('(') + elements.join(QLatin1Char(',')) +
                         createSql.mid(close);
  QStringList indexes;
  sqlite3_prepare_v2(handle, "select sql from sqlite_master where type='index' and tbl_name=?1 collate nocase and sql is not null",
                     -1, &statement, nullptr);
  sqlite3_bind_text(statement, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW) indexes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);

  const QString columns = columnNames.join(QLatin1Char(','));
  exec(handle, QStringLiteral("SAVEPOINT alter_column"), sql);
  try {
    exec(handle, newSql, sql);
    exec(handle, QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3").arg(temporary, columns, quoteIdentifier(table)), sql);
    exec(handle, QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)), sql);
    // Views over the table name it, not the table: the rename must leave them be.
    exec(handle, QStringLiteral("PRAGMA legacy_alter_table=ON"), sql);
    exec(handle, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temporary, quoteIdentifier(table)), sql);
    exec(handle, QStringLiteral("PRAGMA legacy_alter_table=OFF"), sql);
    for (const QString &index : indexes) exec(handle, index, sql);
    exec(handle, QStringLiteral("RELEASE alter_column"), sql);
  } catch (...) {
    sqlite3_exec(handle, "PRAGMA legacy_alter_table=OFF; ROLLBACK TO alter_column; RELEASE alter_column", nullptr, nullptr,
                 nullptr);
    throw;
  }
}

}  // namespace db::embedded
