#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/core/connection.h"
#include "db/translate/batch.h"

namespace tools {

// Follows a script line by line as SQL Server's tools read it: a line holding
// only GO, perhaps with a repeat count, ends a batch, but not inside a
// comment, a string or a quoted name.
class BatchLines {
 public:
  // GO's count when `line` ends the batch; otherwise nothing, and the line is
  // taken as part of the batch. Throws std::runtime_error for a GO line whose
  // count is not a positive number.
  std::optional<int> endsBatch(const QString &line);
  // Outside comments, strings and quoted names.
  bool atCode() const { return close_.isNull(); }

 private:
  void take(const QString &line);
  // What ends the comment, string or quoted name the text is in ("*/", "'",
  // "\"", "]"); empty outside them.
  QString close_;
  int commentDepth_ = 0;  // block comments nest
};

// A statement of a script, with the script line (from 1) its text begins on.
struct ScriptStatement {
  QString sql;
  int line = 1;
  db::translate::BatchStatement::Kind kind = db::translate::BatchStatement::Kind::Sql;
  QString operand;  // of PRINT and USE
};

db::translate::Dialect translatorDialect(db::Dialect dialect);

// The statements of a batch that begins on script line `firstLine`. Throws
// db::translate::TranslateError, its position within the batch, when a
// statement cannot be parsed.
QList<ScriptStatement> batchStatements(const QString &batch, int firstLine, db::Dialect dialect);

// The statements of a whole T-SQL script, a batch repeated as often as its
// GO line says; for loading scripts that hold no transaction statements.
QList<ScriptStatement> splitScriptLines(const QString &script);
QStringList splitScript(const QString &script);

// A file of statement cases: each begins with a line "-- case: NAME tsql" or
// "-- case: NAME jet" and runs to the next such line.
struct SqlCase {
  QString name;
  bool jet = false;
  QString sql;
};
QList<SqlCase> readCases(const QString &text);

}  // namespace tools
