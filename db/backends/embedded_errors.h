#pragma once

#include <QString>

struct sqlite3;

namespace db::embedded {

// The errors a person meets most, in SQL Server's words ("Invalid object name
// 't'."), SQLite's own text kept after them in parentheses; any other message
// is returned as it is.
QString inServerWords(sqlite3 *handle, int extendedCode, const QString &message);

// SQL Server's number and severity of an error the engine gives in its words,
// for ERROR_NUMBER() and @@ERROR; a number of 0 for a message it does not know.
struct ServerError {
  int number = 0;
  int severity = 16;
};
ServerError serverErrorOf(const QString &message);

}  // namespace db::embedded
