#pragma once

#include <QString>
#include <QStringList>

namespace tools {

// Splits a script into statements: batches end at lines holding only "GO", and
// statements inside a batch at semicolons outside quotes, brackets and comments.
// Empty statements and comment-only statements are left out.
QStringList splitScript(const QString &script);

// The same, each statement with the script line (from 1) its text begins on.
struct ScriptStatement {
  QString sql;
  int line = 1;
};
QList<ScriptStatement> splitScriptLines(const QString &script);

}  // namespace tools

namespace tools {

// A file of statement cases: each begins with a line "-- case: NAME tsql" or
// "-- case: NAME jet" and runs to the next such line.
struct SqlCase {
  QString name;
  bool jet = false;
  QString sql;
};
QList<SqlCase> readCases(const QString &text);

}  // namespace tools
