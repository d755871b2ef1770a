#pragma once

#include <QString>

#include "db/translate/translate.h"

struct sqlite3;

namespace db {
class EmbeddedConnection;
}

// The statements of the embedded engine that are work on files and schema
// rather than SQL: backup, attaching database files, changing a column's type.
namespace db::embedded {

// A database of the folder is named without path characters.
bool isDatabaseName(const QString &name);

void backupDatabase(sqlite3 *handle, const EmbeddedConnection &connection, const translate::BackupDatabase &backup,
                    const QString &sql);
void attachDatabase(const EmbeddedConnection &connection, const translate::AttachDatabase &attach, const QString &sql);
void alterColumn(sqlite3 *handle, const translate::AlterColumn &alter, const QString &sql);

// The column definitions between the outer parentheses of a CREATE TABLE text,
// split at top-level commas.
QStringList splitTableElements(const QString &createSql, qsizetype *open = nullptr, qsizetype *close = nullptr);

}  // namespace db::embedded
